// The pixels a hollow rectangle drawn with a wide solid pen covers, as rectangles that never overlap.
#include "winops/frame_ring.h"

#include <algorithm>

namespace winops {
namespace {

bool IsEmpty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

Rect Intersect(const Rect& a, const Rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

void AddIfNotEmpty(std::vector<Rect>& out, const Rect& r) {
    if (!IsEmpty(r)) out.push_back(r);
}

}  // namespace

std::vector<Rect> FrameRing(int left, int top, int right, int bottom, int penWidth, int clipWidth,
                            int clipHeight) {
    std::vector<Rect> ring;
    if (right <= left || bottom <= top) return ring;
    const int half = std::max(penWidth, 1) / 2;
    const Rect clip{0, 0, clipWidth, clipHeight};
    const Rect outer = Intersect({left - half, top - half, right + half, bottom + half}, clip);
    if (IsEmpty(outer)) return ring;
    // The hole the pen leaves inside; where the rectangle is too small for one, the whole outer
    // rectangle is covered.
    Rect hole = Intersect({left + half + 1, top + half + 1, right - 1 - half, bottom - 1 - half}, outer);
    if (IsEmpty(hole)) {
        ring.push_back(outer);
        return ring;
    }
    AddIfNotEmpty(ring, {outer.left, outer.top, outer.right, hole.top});
    AddIfNotEmpty(ring, {outer.left, hole.bottom, outer.right, outer.bottom});
    AddIfNotEmpty(ring, {outer.left, hole.top, hole.left, hole.bottom});
    AddIfNotEmpty(ring, {hole.right, hole.top, outer.right, hole.bottom});
    return ring;
}

}  // namespace winops
