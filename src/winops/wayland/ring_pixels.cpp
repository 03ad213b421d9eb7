// The overlay's pixels: transparent, with the outline's rectangles in black and white stripes.
#include "winops/wayland/ring_pixels.h"

#include <algorithm>
#include <cstddef>

namespace winops::wayland {
namespace {

// `r` cut to the area; empty (right <= left or bottom <= top) where they do not meet.
Rect Clip(const Rect& r, const Rect& area) {
    return {std::max(r.left, area.left), std::max(r.top, area.top), std::min(r.right, area.right),
            std::min(r.bottom, area.bottom)};
}

template <typename Colour>
void Paint(const PixelArea& target, const Rect& rect, Colour colour) {
    const Rect r = Clip(rect, target.area);
    const auto width = static_cast<std::size_t>(target.Width());
    for (int y = r.top; y < r.bottom; ++y) {
        std::uint32_t* row = target.pixels.data() + static_cast<std::size_t>(y - target.area.top) * width;
        for (int x = r.left; x < r.right; ++x) row[x - target.area.left] = colour(x, y);
    }
}

}  // namespace

std::uint32_t StripeAt(int x, int y) {
    // A true remainder, so that the stripes run on through negative coordinates (an output left of
    // or above the origin) as through positive ones.
    const int phase = ((x + y) % 8 + 8) % 8;
    return phase < 4 ? kStripeWhite : kStripeBlack;
}

void StripeRects(const PixelArea& target, const std::vector<Rect>& rects) {
    for (const Rect& r : rects) Paint(target, r, StripeAt);
}

void ClearRects(const PixelArea& target, const std::vector<Rect>& rects) {
    for (const Rect& r : rects) Paint(target, r, [](int, int) { return kTransparent; });
}

void FillRing(const PixelArea& target, const std::vector<Rect>& rects) {
    std::fill(target.pixels.begin(), target.pixels.end(), kTransparent);
    StripeRects(target, rects);
}

}  // namespace winops::wayland
