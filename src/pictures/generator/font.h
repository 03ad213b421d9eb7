// A small bitmap font of our own, 5 x 7 pixels with one row below for descenders.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace pictures::generator {

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 8;  // 7 rows above the base line, one below
inline constexpr int kGlyphAdvance = kGlyphWidth + 1;

// Rows from the top, '#' for an ink pixel.
using Glyph = std::array<std::string_view, kGlyphHeight>;

// The glyph of one character, none for a character the font lacks.
std::optional<Glyph> GlyphOf(char32_t character);

// The characters of a UTF-8 text; an ill-formed sequence ends the text.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace pictures::generator
