// The pixels an outline covers, as the outline tests of every backend expect them: a rectangle's edge band, the pixels of rectangles.
#pragma once

#include <ostream>
#include <vector>

#include "winops/records.h"

namespace fensterlot::testing {

struct Pixel {
    int x = 0;
    int y = 0;
    friend bool operator==(const Pixel&, const Pixel&) = default;
};
using Pixels = std::vector<Pixel>;
void PrintTo(const Pixel& p, std::ostream* os);

// Row by row: by y, then by x.
bool RowByRow(const Pixel& a, const Pixel& b);
bool Inside(const winops::Rect& r, const Pixel& p);

// The pixels of `outer` within the inner half of a `penWidth` pen drawn along its outermost
// pixels (penWidth / 2 + 1 pixels deep), row by row.
Pixels EdgeBand(const winops::Rect& outer, int penWidth);
// The pixels of the rectangles given, row by row; a pixel that two of them cover comes twice.
Pixels Covered(const std::vector<winops::Rect>& rects);

}  // namespace fensterlot::testing
