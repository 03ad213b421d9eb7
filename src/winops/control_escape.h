// Other programs' texts made safe to show: control characters written as visible escapes.
#pragma once

#include <string>
#include <string_view>

namespace winops {

// True when `text` holds a C0 control character, DEL, a C1 control character (U+0080 to U+009F)
// or bytes that are no UTF-8.
bool HasControlCharacters(std::string_view text);

// `text` with each control character written out, so that no title can move a terminal's cursor,
// recolour or retitle it, or break a label's line: TAB, LF, CR and ESC as \t, \n, \r and \e, the
// other C0 characters and DEL as \xHH, the C1 characters (U+0080 to U+009F) as \u00HH, and each
// byte of an ill-formed UTF-8 part (such as a file name's stray 0x9B, which a terminal reading
// 8-bit codes takes for a control) as \xHH. Everything else passes unchanged, a backslash too.
std::string EscapeControlCharacters(std::string_view text);

}  // namespace winops
