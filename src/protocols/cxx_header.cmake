# Makes a generated protocol header includable from C++: the parameter "namespace" becomes "name_space".
file(READ ${IN} text)
string(REGEX REPLACE "([ *])namespace([,)])" "\\1name_space\\2" text "${text}")
file(WRITE ${OUT} "${text}")
