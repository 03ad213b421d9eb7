// A palette picture being drawn by the generator: indices into a palette, simple shapes, text.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace pictures::generator {

struct Rgb {
    std::uint8_t r, g, b;
};

class Canvas {
public:
    Canvas(int width, int height, std::vector<Rgb> palette, int background);

    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<Rgb>& Palette() const { return palette_; }
    int At(int x, int y) const { return pixels_[static_cast<std::size_t>(y * width_ + x)]; }

    // Points outside the canvas are left out.
    void Set(int x, int y, int colour);
    void FillRect(int left, int top, int width, int height, int colour);
    void FrameRect(int left, int top, int width, int height, int colour);
    void HLine(int left, int right, int y, int colour);  // right included
    void VLine(int x, int top, int bottom, int colour);  // bottom included
    // A filled disc whose pixel centres lie within `radius` of (cx, cy) (half-pixel centres allowed).
    void FillDisc(double cx, double cy, double radius, int colour);
    // Draws with the bitmap font, each font pixel a `scale` x `scale` square; the top-left corner
    // of the first glyph cell at (left, top). Gives the width drawn.
    int Text(int left, int top, std::string_view utf8, int colour, int scale = 1);

private:
    int width_, height_;
    std::vector<Rgb> palette_;
    std::vector<std::uint8_t> pixels_;
};

// The width the text takes at `scale`, without the gap after its last glyph.
int TextWidth(std::string_view utf8, int scale = 1);

}  // namespace pictures::generator
