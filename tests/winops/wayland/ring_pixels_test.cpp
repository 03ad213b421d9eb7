// The overlay's pixels: stripes on the screen's grid, clipped to the buffer, transparent elsewhere.
#include "winops/wayland/ring_pixels.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace winops::wayland {
namespace {

// A buffer drawn as text, one character a pixel: '.' transparent, 'W' white, 'B' black, '?' other.
std::vector<std::string> Picture(const std::vector<std::uint32_t>& pixels, int width) {
    std::vector<std::string> rows;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (i % static_cast<std::size_t>(width) == 0) rows.emplace_back();
        const std::uint32_t p = pixels[i];
        rows.back() += p == 0x00000000 ? '.' : p == 0xFFFFFFFF ? 'W' : p == 0xFF000000 ? 'B' : '?';
    }
    return rows;
}

struct Case {
    const char* name;
    Rect area;  // the screen rectangle the buffer shows
    std::vector<Rect> rects;
    std::vector<std::string> expected;
    friend void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }
};

class FillRingCases : public ::testing::TestWithParam<Case> {};

TEST_P(FillRingCases, draws_exactly_the_striped_rectangles) {
    const Case& c = GetParam();
    const int width = c.area.right - c.area.left;
    const int height = c.area.bottom - c.area.top;
    // Whatever was there before is gone.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height), 0x12345678);
    FillRing({pixels, c.area}, c.rects);
    EXPECT_EQ(Picture(pixels, width), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    RingPixels, FillRingCases,
    ::testing::Values(
        // Stripes run down to the left: white where x + y is 0..3 modulo 8.
        Case{"stripes_follow_the_screen_grid", {0, 0, 10, 2}, {{0, 0, 10, 2}},
             {"WWWWBBBBWW", "WWWBBBBWWW"}},
        // A buffer away from the origin shows the stripes of its screen pixels, not of its own.
        Case{"a_buffer_elsewhere_keeps_the_screen_phase", {1022, 5, 1030, 6}, {{1000, 0, 1100, 10}},
             {"WBBBBWWW"}},
        // Right and bottom lie just outside; pixels outside every rectangle are transparent.
        Case{"right_and_bottom_are_exclusive", {0, 0, 6, 4}, {{1, 1, 4, 3}},
             {"......", ".WWB..", ".WBB..", "......"}},
        // Rectangles reaching past the buffer are cut to it; those beside it draw nothing.
        Case{"rectangles_are_cut_to_the_buffer", {10, 10, 14, 13}, {{8, 12, 11, 20}, {13, 0, 30, 11}, {0, 0, 10, 30}},
             {"...B", "....", "B..."}},
        // The stripes run on through negative coordinates as through positive ones.
        Case{"left_of_the_origin_the_stripes_run_on", {-6, 0, 2, 1}, {{-6, 0, 2, 1}}, {"WWBBBBWW"}},
        Case{"an_empty_rectangle_draws_nothing", {0, 0, 3, 2}, {{1, 1, 1, 2}, {2, 2, 1, 1}}, {"...", "..."}},
        Case{"no_rectangles_leave_it_all_transparent", {0, 0, 3, 1}, {}, {"..."}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(RingPixels, clearing_and_striping_anew_gives_what_a_fresh_fill_gives) {
    const Rect area{100, 200, 140, 230};
    const std::vector<Rect> before{{100, 200, 140, 203}, {105, 200, 108, 230}};
    const std::vector<Rect> after{{110, 210, 139, 213}, {120, 205, 123, 229}};
    std::vector<std::uint32_t> redrawn(40 * 30), fresh(40 * 30);
    FillRing({redrawn, area}, before);
    ClearRects({redrawn, area}, before);
    StripeRects({redrawn, area}, after);
    FillRing({fresh, area}, after);
    EXPECT_EQ(Picture(redrawn, 40), Picture(fresh, 40));
}

}  // namespace
}  // namespace winops::wayland
