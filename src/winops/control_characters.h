// The character classes and hex digits that every escaping of other programs' texts is built on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace winops {

inline constexpr unsigned char kFirstPrintable = 0x20;  // below it the C0 control characters
inline constexpr unsigned char kDelete = 0x7F;
inline constexpr unsigned char kFirstNonAscii = 0x80;

// A C0 control character (U+0000 to U+001F) or DEL, as one byte.
constexpr bool IsC0OrDelete(unsigned char c) { return c < kFirstPrintable || c == kDelete; }

// A C1 control character: U+0080 to U+009F.
constexpr bool IsC1(std::uint32_t codePoint) { return codePoint >= 0x80 && codePoint <= 0x9F; }

// The code point of one well-formed UTF-8 character (as winops::FirstUtf8Part measures it).
std::uint32_t CodePoint(std::string_view character);

// Appends `c` as two lower-case hex digits.
void AppendHexByte(std::string& out, unsigned char c);

}  // namespace winops
