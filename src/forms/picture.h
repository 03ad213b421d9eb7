// A picture as the forms show it: pixels at their own size, and the five pictures of an outline.
#pragma once

#include <cstdint>
#include <vector>

namespace forms {

// Pixels in rows from the top, each 0xAARRGGBB; alpha 0 is transparent.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

struct OutlinePictures {
    Picture plus, minus, leaf, open, closed;
};

}  // namespace forms
