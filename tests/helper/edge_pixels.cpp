// The pixels an outline covers, as the outline tests of every backend expect them: a rectangle's edge band, the pixels of rectangles.
#include "helper/edge_pixels.h"

#include <algorithm>
#include <tuple>

namespace fensterlot::testing {

void PrintTo(const Pixel& p, std::ostream* os) { *os << "(" << p.x << "," << p.y << ")"; }

bool RowByRow(const Pixel& a, const Pixel& b) { return std::tie(a.y, a.x) < std::tie(b.y, b.x); }

bool Inside(const winops::Rect& r, const Pixel& p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

Pixels EdgeBand(const winops::Rect& outer, int penWidth) {
    const int band = penWidth / 2 + 1;
    Pixels pixels;
    for (int y = outer.top; y < outer.bottom; ++y)
        for (int x = outer.left; x < outer.right; ++x)
            if (std::min({x - outer.left, outer.right - 1 - x, y - outer.top, outer.bottom - 1 - y}) < band)
                pixels.push_back({x, y});
    return pixels;
}

Pixels Covered(const std::vector<winops::Rect>& rects) {
    Pixels pixels;
    for (const winops::Rect& r : rects)
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) pixels.push_back({x, y});
    std::sort(pixels.begin(), pixels.end(), RowByRow);
    return pixels;
}

}  // namespace fensterlot::testing
