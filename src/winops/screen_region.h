// A set of screen pixels held as rectangles that never overlap: intersected, cut and measured.
#pragma once

#include <cstdint>
#include <vector>

#include "winops/records.h"

namespace winops {

// Kept in one form for every set of pixels: horizontal bands from top to bottom, each a run of
// rectangles from left to right with the band's top and bottom, no two touching in a band, and no
// band directly below another with the same runs (those are one band). So the rectangles never
// overlap, two regions of the same pixels hold the same rectangles, and a region holds few of
// them. Empty rectangles (right <= left or bottom <= top) hold no pixels and are never kept.
class ScreenRegion {
public:
    ScreenRegion() = default;
    explicit ScreenRegion(const Rect& rect);
    // The pixels of all of them; they may overlap.
    static ScreenRegion Union(const std::vector<Rect>& rects);

    // The pixels in both.
    void Intersect(const Rect& rect);
    void Intersect(const ScreenRegion& other);
    // The pixels not in `rect` or `other`.
    void Subtract(const Rect& rect);
    void Subtract(const ScreenRegion& other);
    // Every pixel moved by (dx, dy).
    void Translate(int dx, int dy);

    bool Empty() const { return rects_.empty(); }
    // The number of pixels.
    std::int64_t Area() const;
    bool Contains(int x, int y) const;
    // The smallest rectangle holding every pixel; all zeros when empty.
    Rect Bounds() const;
    // The rectangles, band by band from the top, each band from the left.
    const std::vector<Rect>& Rects() const { return rects_; }

    friend bool operator==(const ScreenRegion&, const ScreenRegion&) = default;

private:
    explicit ScreenRegion(std::vector<Rect> anyRects);

    std::vector<Rect> rects_;
};

}  // namespace winops
