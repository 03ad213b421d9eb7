// Test-side support on Windows: a rectangle of the screen as Windows gives it to a program, by BitBlt.
#pragma once

#include <cstdint>
#include <vector>

namespace fensterlot::testing {

// The pixels of a rectangle of the screen, copied from the screen's device context: 0x00RRGGBB
// a pixel, rows from the top.
class Win32ScreenPixels {
public:
    static Win32ScreenPixels Grab(int x, int y, int width, int height);

    int x() const { return x_; }
    int y() const { return y_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The pixel at screen point (sx, sy), which must lie in the rectangle.
    std::uint32_t At(int sx, int sy) const {
        return pixels_[static_cast<std::size_t>((sy - y_) * width_ + (sx - x_))];
    }
    bool Contains(int sx, int sy) const { return sx >= x_ && sy >= y_ && sx < x_ + width_ && sy < y_ + height_; }

private:
    int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

}  // namespace fensterlot::testing
