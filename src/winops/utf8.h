// Well-formed UTF-8: telling it from ill-formed bytes, and replacing each ill-formed part by U+FFFD.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace winops {

inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD

// The part a UTF-8 text starts with: one well-formed character of 1 to 4 bytes, or the maximal
// ill-formed part there (a stray byte, or the valid start of a sequence that is cut short,
// overlong, a surrogate or past U+10FFFF), which stands for one U+FFFD as Unicode recommends.
struct Utf8Part {
    std::size_t length = 0;  // at least 1
    bool wellFormed = false;
};

// The part at the start of `bytes`, which must not be empty.
Utf8Part FirstUtf8Part(std::string_view bytes);

// `bytes` with each ill-formed part replaced by one U+FFFD; well-formed UTF-8 passes unchanged.
std::string SanitizeUtf8(std::string_view bytes);

}  // namespace winops
