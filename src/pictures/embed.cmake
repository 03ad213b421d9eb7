# Turns picture files into a C++ source with one byte array each, and a header that declares them.
# usage: cmake -DOUTPUT_DIR=<dir> -DFILES="<file>;<file>..." -P embed.cmake
# A file a/b/outline_plus.bmp becomes pictures::embedded::outline_plus_bmp.

set(header "// The picture files built into the program (generated from src/pictures/*.bmp).\n#pragma once\n\n#include <cstdint>\n#include <span>\n\nnamespace pictures::embedded {\n")
set(source "// The bytes of the picture files built into the program (generated from src/pictures/*.bmp).\n#include \"pictures/embedded_pictures.h\"\n\nnamespace pictures::embedded {\nnamespace {\n")
set(spans "")
foreach(file IN LISTS FILES)
    get_filename_component(name ${file} NAME)
    string(MAKE_C_IDENTIFIER ${name} id)
    file(READ ${file} hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REGEX REPLACE "((0x..,){24})" "\\1\n    " bytes "${bytes}")
    string(APPEND source "const std::uint8_t ${id}_bytes[] = {\n    ${bytes}\n};\n")
    string(APPEND header "extern const std::span<const std::uint8_t> ${id};\n")
    string(APPEND spans "const std::span<const std::uint8_t> ${id}{${id}_bytes};\n")
endforeach()
string(APPEND header "\n}  // namespace pictures::embedded\n")
string(APPEND source "\n}  // namespace\n\n${spans}\n}  // namespace pictures::embedded\n")
file(WRITE ${OUTPUT_DIR}/pictures/embedded_pictures.h.new "${header}")
file(WRITE ${OUTPUT_DIR}/embedded_pictures.cpp.new "${source}")
# Rewrite only what changed, so that a rebuild does not touch everything that includes the header.
file(COPY_FILE ${OUTPUT_DIR}/pictures/embedded_pictures.h.new ${OUTPUT_DIR}/pictures/embedded_pictures.h ONLY_IF_DIFFERENT)
file(COPY_FILE ${OUTPUT_DIR}/embedded_pictures.cpp.new ${OUTPUT_DIR}/embedded_pictures.cpp ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT_DIR}/pictures/embedded_pictures.h.new ${OUTPUT_DIR}/embedded_pictures.cpp.new)
