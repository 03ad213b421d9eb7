// The outline's row layout, in pixels at 96 dpi, that the Qt and the Win32 outline draw alike.
#pragma once

namespace forms::outline_metrics {

constexpr int kMargin = 2;    // left of the first level
constexpr int kIndent = 16;   // a level deeper
constexpr int kPicture = 13;  // the outline pictures are square
constexpr int kSlot = 16;     // the box and the folder each take a picture and a gap
constexpr int kTextGap = 2;   // between the folder and the text, and around a selected text

}  // namespace forms::outline_metrics
