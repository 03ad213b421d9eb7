// Counting and cutting UTF-8 texts by characters, never inside a multi-byte sequence.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace winops {

// The number of characters (code points) in a UTF-8 text; a stray byte counts as one.
std::size_t CharCount(std::string_view utf8);

// The first `count` characters of a UTF-8 text (all of it when it is shorter).
std::string FirstChars(std::string_view utf8, std::size_t count);

// Puts `text`, cut to size - 1 characters, at the start of a query buffer and gives the number
// of characters put there: what a text query returns to its caller.
int CopyToQueryBuffer(std::string_view text, std::string& buffer, int size);

}  // namespace winops
