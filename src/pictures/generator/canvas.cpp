// Drawing on a palette picture: rectangles, lines, discs and text in the bitmap font.
#include "canvas.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "font.h"

namespace pictures::generator {

// Draws into a row-by-row array of palette indices, later shapes replacing earlier ones. Shapes
// and glyphs all end in Set, which drops points off the canvas, so callers may draw across its
// edges. A colour outside the palette or a character without a glyph aborts the program.
Canvas::Canvas(int width, int height, std::vector<Rgb> palette, int background)
    : width_(width), height_(height), palette_(std::move(palette)),
      pixels_(static_cast<std::size_t>(width * height), static_cast<std::uint8_t>(background)) {}

void Canvas::Set(int x, int y, int colour) {
    // Clipping comes first, so a wrong colour aborts only once a point lands on the canvas.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    if (colour < 0 || colour >= static_cast<int>(palette_.size())) {
        std::fprintf(stderr, "colour %d is not in the palette\n", colour);
        std::abort();
    }
    pixels_[static_cast<std::size_t>(y * width_ + x)] = static_cast<std::uint8_t>(colour);
}

void Canvas::FillRect(int left, int top, int width, int height, int colour) {
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) Set(x, y, colour);
}

void Canvas::FrameRect(int left, int top, int width, int height, int colour) {
    // Both ends of a line are included, hence the - 1: left 2 and width 9 cover columns 2 to 10.
    HLine(left, left + width - 1, top, colour);
    HLine(left, left + width - 1, top + height - 1, colour);
    VLine(left, top, top + height - 1, colour);
    VLine(left + width - 1, top, top + height - 1, colour);
}

void Canvas::HLine(int left, int right, int y, int colour) {
    for (int x = left; x <= right; ++x) Set(x, y, colour);
}

void Canvas::VLine(int x, int top, int bottom, int colour) {
    for (int y = top; y <= bottom; ++y) Set(x, y, colour);
}

void Canvas::FillDisc(double cx, double cy, double radius, int colour) {
    // Rounding outwards gives a box that holds the whole disc; the distance test then picks the
    // pixels. Centre 8.5 and radius 6.6 scan columns 1 to 16, of which 2 to 15 can be hit.
    for (int y = static_cast<int>(std::floor(cy - radius)); y <= static_cast<int>(std::ceil(cy + radius)); ++y)
        for (int x = static_cast<int>(std::floor(cx - radius)); x <= static_cast<int>(std::ceil(cx + radius)); ++x) {
            const double dx = x - cx, dy = y - cy;
            if (dx * dx + dy * dy <= radius * radius) Set(x, y, colour);
        }
}

int Canvas::Text(int left, int top, std::string_view utf8, int colour, int scale) {
    int x = left;
    // Decoding first gives a character such as "ö" one cell, although it takes two bytes.
    for (char32_t character : DecodeUtf8(utf8)) {
        const auto glyph = GlyphOf(character);
        if (!glyph) {
            std::fprintf(stderr, "the font has no glyph for U+%04X\n", static_cast<unsigned>(character));
            std::abort();
        }
        for (int row = 0; row < kGlyphHeight; ++row)
            for (int column = 0; column < kGlyphWidth; ++column)
                if ((*glyph)[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] == '#')
                    FillRect(x + column * scale, top + row * scale, scale, scale, colour);
        x += kGlyphAdvance * scale;
    }
    return TextWidth(utf8, scale);
}

int TextWidth(std::string_view utf8, int scale) {
    const auto count = static_cast<int>(DecodeUtf8(utf8).size());
    // The gap is taken off before scaling because it grows with the scale. Without the test for 0,
    // an empty text at scale 2 would give -2.
    return count == 0 ? 0 : (count * kGlyphAdvance - 1) * scale;
}

}  // namespace pictures::generator
