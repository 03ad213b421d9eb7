// The overlay's pixels: transparent, with the outline's rectangles in black and white stripes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "winops/records.h"

namespace winops::wayland {

// ARGB8888, premultiplied, as wl_shm's WL_SHM_FORMAT_ARGB8888 takes it.
inline constexpr std::uint32_t kTransparent = 0x00000000;
inline constexpr std::uint32_t kStripeWhite = 0xFFFFFFFF;
inline constexpr std::uint32_t kStripeBlack = 0xFF000000;

// A buffer's pixels, row after row without padding, and the part of the screen they show: pixel
// (x, y) of the screen is pixels[(y - area.top) * width + (x - area.left)].
struct PixelArea {
    std::span<std::uint32_t> pixels;
    Rect area;
    int Width() const { return area.right - area.left; }
    int Height() const { return area.bottom - area.top; }
};

// The stripe colour of a screen pixel: 8-pixel diagonal stripes, white where (x + y) mod 8 < 4,
// black elsewhere, the same on every buffer so that the stripes run on across rectangles and
// outputs (as the X11 outline's striped look).
std::uint32_t StripeAt(int x, int y);

// The pixels of `rects` (screen coordinates, right and bottom exclusive) that lie in the area,
// striped; the rest is left as it is.
void StripeRects(const PixelArea& target, const std::vector<Rect>& rects);
// The pixels of `rects` that lie in the area made transparent.
void ClearRects(const PixelArea& target, const std::vector<Rect>& rects);
// The whole area transparent but for `rects`, striped.
void FillRing(const PixelArea& target, const std::vector<Rect>& rects);

}  // namespace winops::wayland
