// Other programs' texts made safe to show: control characters written as visible escapes.
#pragma once

#include <string>
#include <string_view>

namespace winops {

// True when `text` holds a C0 control character, DEL, a C1 control character (U+0080 to U+009F),
// an invisible formatting character (below) or bytes that are no UTF-8.
bool HasControlCharacters(std::string_view text);

// `text` with each control character written out, so that no title can move a terminal's cursor,
// recolour or retitle it, reorder or hide what follows, or break a label's line: TAB, LF, CR and
// ESC as \t, \n, \r and \e, the other C0 characters and DEL as \xHH, the C1 characters (U+0080 to
// U+009F) as \u00HH, the invisible formatting characters as \uHHHH (the zero-width characters and
// marks U+200B to U+200F, the line and paragraph separators U+2028 and U+2029, the bidirectional
// embeddings and overrides U+202A to U+202E and isolates U+2066 to U+2069, and U+FEFF), and each
// byte of an ill-formed UTF-8 part (such as a file name's stray 0x9B, which a terminal reading
// 8-bit codes takes for a control) as \xHH. Everything else passes unchanged, a backslash too.
std::string EscapeControlCharacters(std::string_view text);

}  // namespace winops
