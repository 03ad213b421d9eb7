// The pixels a hollow rectangle drawn with a wide solid pen covers, as rectangles that never overlap.
#pragma once

#include <vector>

#include "winops/records.h"

namespace winops {

// Rectangle(dc, left, top, right, bottom) with a solid pen of `penWidth` pixels and a hollow
// brush: the outline runs through the outermost pixels (left, top, right - 1, bottom - 1) and the
// pen covers penWidth / 2 pixels on either side of it. The result is clipped to a context of
// `clipWidth` x `clipHeight` pixels and comes as non-overlapping rectangles, so that inverting
// each of them once inverts every covered pixel exactly once, however small the rectangle is.
// An empty rectangle (right <= left or bottom <= top) covers nothing.
std::vector<Rect> FrameRing(int left, int top, int right, int bottom, int penWidth, int clipWidth,
                            int clipHeight);

}  // namespace winops
