// Screen regions: a table of cuts with the rectangles they must give, and random cuts checked pixel by pixel.
#include "winops/screen_region.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace winops {

// Internal to this file, so that another test file may print rectangles its own way.
static void PrintTo(const Rect& r, std::ostream* os) {
    *os << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}

namespace {

// Checks ScreenRegion in two ways. A table pairs operations with the exact rectangles they must
// leave, each case holding a function that builds its region only when its test runs. The random
// test applies the same operations to a region and to a plain set of pixels, and compares the two
// after every step. Both rely on rectangles being half-open and on a region having one banded form
// for a given set of pixels, however it was reached.
struct RegionCase {
    const char* name;
    std::function<ScreenRegion()> make;
    std::vector<Rect> rects;  // as the region must hold them
    friend void PrintTo(const RegionCase& c, std::ostream* os) { *os << c.name; }
};

// Subtracts the cuts one after another from what the earlier ones left, so a case can also check
// that a later cut restores nothing.
ScreenRegion Cut(Rect from, std::vector<Rect> cuts) {
    ScreenRegion region(from);
    for (const Rect& cut : cuts) region.Subtract(cut);
    return region;
}

// Each clip narrows what the earlier ones left, so the result is the part common to the start and
// all clips.
ScreenRegion Clipped(Rect from, std::vector<Rect> clips) {
    ScreenRegion region(from);
    for (const Rect& clip : clips) region.Intersect(clip);
    return region;
}

class RegionCases : public ::testing::TestWithParam<RegionCase> {};

// Vectors compare element by element, so the order counts too: bands from top to bottom, and from
// left to right within a band.
TEST_P(RegionCases, give_exactly_these_rectangles) { EXPECT_EQ(GetParam().make().Rects(), GetParam().rects); }

// The hole case shows the banded form: cutting {3,3,6,6} out of a 10 by 10 square leaves a
// full-width band of 30 pixels, sides of 9 and 12, and a lower band of 40, together 100 - 9 = 91.
INSTANTIATE_TEST_SUITE_P(
    Table, RegionCases,
    ::testing::Values(
        RegionCase{"empty_rectangles_hold_nothing",
                   [] { return ScreenRegion::Union({{5, 5, 5, 9}, {5, 5, 9, 5}, {9, 9, 5, 5}}); }, {}},
        RegionCase{"one_rectangle_is_kept", [] { return ScreenRegion({1, 2, 30, 40}); }, {{1, 2, 30, 40}}},
        RegionCase{"a_hole_leaves_a_band_above_two_sides_and_a_band_below",
                   [] { return Cut({0, 0, 10, 10}, {{3, 3, 6, 6}}); },
                   {{0, 0, 10, 3}, {0, 3, 3, 6}, {6, 3, 10, 6}, {0, 6, 10, 10}}},
        RegionCase{"a_cut_over_the_left_half_leaves_the_right_half",
                   [] { return Cut({0, 0, 10, 10}, {{-5, -5, 5, 20}}); }, {{5, 0, 10, 10}}},
        RegionCase{"a_cut_over_a_corner_leaves_an_l", [] { return Cut({0, 0, 10, 10}, {{5, 5, 20, 20}}); },
                   {{0, 0, 10, 5}, {0, 5, 5, 10}}},
        RegionCase{"a_cut_over_everything_leaves_nothing", [] { return Cut({0, 0, 10, 10}, {{0, 0, 10, 10}}); },
                   {}},
        RegionCase{"a_cut_beside_or_touching_changes_nothing",
                   [] { return Cut({0, 0, 10, 10}, {{10, 0, 20, 10}, {0, 10, 10, 20}, {-5, -5, 0, 0}}); },
                   {{0, 0, 10, 10}}},
        RegionCase{"an_empty_cut_changes_nothing", [] { return Cut({0, 0, 10, 10}, {{2, 2, 2, 8}}); },
                   {{0, 0, 10, 10}}},
        RegionCase{"cuts_that_fill_a_hole_again_do_not_bring_it_back",
                   [] { return Cut({0, 0, 10, 10}, {{2, 2, 4, 4}, {0, 0, 10, 5}}); }, {{0, 5, 10, 10}}},
        RegionCase{"side_by_side_rectangles_become_one",
                   [] { return ScreenRegion::Union({{0, 0, 5, 10}, {5, 0, 10, 10}}); }, {{0, 0, 10, 10}}},
        RegionCase{"rectangles_one_above_the_other_become_one",
                   [] { return ScreenRegion::Union({{0, 5, 10, 10}, {0, 0, 10, 5}}); }, {{0, 0, 10, 10}}},
        RegionCase{"overlapping_rectangles_hold_their_common_pixels_once",
                   [] { return ScreenRegion::Union({{0, 0, 6, 6}, {3, 3, 9, 9}}); },
                   {{0, 0, 6, 3}, {0, 3, 9, 6}, {3, 6, 9, 9}}},
        RegionCase{"two_rectangles_apart_in_one_band_stay_two",
                   [] { return ScreenRegion::Union({{6, 0, 9, 4}, {0, 0, 3, 4}}); }, {{0, 0, 3, 4}, {6, 0, 9, 4}}},
        RegionCase{"intersecting_keeps_the_common_part", [] { return Clipped({0, 0, 10, 10}, {{5, -5, 15, 5}}); },
                   {{5, 0, 10, 5}}},
        RegionCase{"intersecting_with_a_rectangle_apart_leaves_nothing",
                   [] { return Clipped({0, 0, 10, 10}, {{10, 10, 20, 20}}); }, {}},
        RegionCase{"intersecting_with_a_region_keeps_each_common_part",
                   [] {
                       // Both rectangles stick out of the square, one to the left and one to the
                       // right, so each must be clipped on its own side: {-2,2,2,4} becomes
                       // {0,2,2,4}.
                       ScreenRegion region({0, 0, 10, 10});
                       region.Intersect(ScreenRegion::Union({{-2, 2, 2, 4}, {8, 6, 12, 8}}));
                       return region;
                   },
                   {{0, 2, 2, 4}, {8, 6, 10, 8}}},
        RegionCase{"subtracting_a_region_cuts_each_of_its_rectangles",
                   [] {
                       // The two strips run the full height, so what remains is a single band of
                       // three pieces.
                       ScreenRegion region({0, 0, 10, 4});
                       region.Subtract(ScreenRegion::Union({{2, 0, 3, 4}, {6, 0, 7, 4}}));
                       return region;
                   },
                   {{0, 0, 2, 4}, {3, 0, 6, 4}, {7, 0, 10, 4}}},
        RegionCase{"translating_moves_every_rectangle",
                   [] {
                       // Before the move the region is {5,0,10,5} and {0,5,10,10}. Adding 100 to x
                       // and -3 to y gives the expected rectangles, the upper one now starting
                       // above zero.
                       ScreenRegion region = Cut({0, 0, 10, 10}, {{0, 0, 5, 5}});
                       region.Translate(100, -3);
                       return region;
                   },
                   {{105, -3, 110, 2}, {100, 2, 110, 7}}}),
    [](const ::testing::TestParamInfo<RegionCase>& info) { return std::string(info.param.name); });

TEST(ScreenRegion, area_bounds_and_contains_count_each_pixel_once) {
    const ScreenRegion region = ScreenRegion::Union({{0, 0, 6, 6}, {3, 3, 9, 9}, {20, 0, 21, 1}});
    // The two 6 by 6 squares share the 3 by 3 block from (3,3) to (6,6), which counts once, and
    // the lone pixel adds one: 64.
    EXPECT_EQ(region.Area(), 36 + 36 - 9 + 1);
    EXPECT_EQ(region.Bounds(), (Rect{0, 0, 21, 9}));
    EXPECT_TRUE(region.Contains(0, 0));
    EXPECT_TRUE(region.Contains(8, 8));
    EXPECT_TRUE(region.Contains(20, 0));
    EXPECT_FALSE(region.Contains(9, 8));  // right and bottom lie just outside
    EXPECT_FALSE(region.Contains(8, 9));
    // This point lies within the bounds but in neither square: the first ends before x = 6 and the
    // second starts at y = 3.
    EXPECT_FALSE(region.Contains(7, 1));
    EXPECT_TRUE(ScreenRegion().Empty());
    EXPECT_EQ(ScreenRegion().Area(), 0);
    EXPECT_EQ(ScreenRegion().Bounds(), Rect{});
}

// The random cases below, checked against plain sets of pixels.
using Pixels = std::set<std::pair<int, int>>;

// Rectangles that are empty or inverted run no loop and add nothing, and the set drops pixels that
// several rectangles share.
Pixels PixelsOf(const std::vector<Rect>& rects) {
    Pixels pixels;
    for (const Rect& r : rects)
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) pixels.insert({x, y});
    return pixels;
}

// What the region holds must be its pixels, each in one rectangle, in its one banded form.
void ExpectHolds(const ScreenRegion& region, const Pixels& pixels) {
    EXPECT_EQ(PixelsOf(region.Rects()), pixels);
    // Overlapping rectangles would still give the right pixel set above, but their areas would add
    // up to more than its size.
    EXPECT_EQ(region.Area(), static_cast<std::int64_t>(pixels.size())) << "rectangles overlap";
    std::vector<Rect> single;
    // Building the same pixels from one-pixel squares must end in an equal region, so the form may
    // not depend on the operations that led to it.
    for (const auto& [x, y] : pixels) single.push_back({x, y, x + 1, y + 1});
    EXPECT_EQ(region, ScreenRegion::Union(single)) << "not the one banded form of these pixels";
    // The assertion leaves this helper at the first wrong point, so one bad region does not report
    // hundreds of them. The caller goes on and has to ask HasFailure itself.
    for (int y = -3; y < 16; ++y)
        for (int x = -3; x < 16; ++x) ASSERT_EQ(region.Contains(x, y), pixels.count({x, y}) == 1) << x << "," << y;
}

// A size of 0 or -1 gives an empty rectangle. The braces evaluate from left to right, so the width
// is drawn before the height and a seed repeats the same rectangles.
Rect RandomRect(std::mt19937& random) {
    std::uniform_int_distribution<int> coordinate(-2, 13);
    const int left = coordinate(random), top = coordinate(random);
    std::uniform_int_distribution<int> size(-1, 8);  // a few empty ones among them
    return {left, top, left + size(random), top + size(random)};
}

// The list may be empty, which makes the callers cover the empty region as well.
std::vector<Rect> RandomRects(std::mt19937& random) {
    std::vector<Rect> rects(std::uniform_int_distribution<int>(0, 4)(random));
    for (Rect& r : rects) r = RandomRect(random);
    return rects;
}

TEST(ScreenRegion, random_cuts_hold_the_pixels_a_pixel_set_holds) {
    // The fixed seed makes a failing round come back on the next run with the same library.
    std::mt19937 random(20240611);
    for (int round = 0; round < 400; ++round) {
        const std::vector<Rect> start = RandomRects(random);
        ScreenRegion region = ScreenRegion::Union(start);
        Pixels pixels = PixelsOf(start);
        SCOPED_TRACE("round " + std::to_string(round));
        ExpectHolds(region, pixels);
        // After a failure region and pixels may differ, so further steps would only report the
        // same error again.
        for (int step = 0; step < 6 && !HasFailure(); ++step) {
            const std::vector<Rect> others = RandomRects(random);
            const Pixels otherPixels = PixelsOf(others);
            Pixels next;
            switch (std::uniform_int_distribution<int>(0, 4)(random)) {
            case 0:
                // With no rectangle drawn an empty one stands in, and intersecting with it must
                // empty the region, just as the pixel set becomes empty.
                region.Intersect(others.empty() ? Rect{} : others.front());
                next = others.empty() ? Pixels{} : PixelsOf({others.front()});
                std::erase_if(next, [&](const auto& p) { return pixels.count(p) == 0; });
                break;
            case 1:
                region.Subtract(others.empty() ? Rect{} : others.front());
                next = pixels;
                if (!others.empty())
                    for (const auto& p : PixelsOf({others.front()})) next.erase(p);
                break;
            case 2:
                region.Intersect(ScreenRegion::Union(others));
                // The set algorithms need sorted input, which std::set gives by its own order.
                // Here and in the next case the operand is a whole region, where the two cases
                // above use a single rectangle.
                std::set_intersection(pixels.begin(), pixels.end(), otherPixels.begin(), otherPixels.end(),
                                      std::inserter(next, next.end()));
                break;
            case 3:
                region.Subtract(ScreenRegion::Union(others));
                std::set_difference(pixels.begin(), pixels.end(), otherPixels.begin(), otherPixels.end(),
                                    std::inserter(next, next.end()));
                break;
            default: {
                const int dx = std::uniform_int_distribution<int>(-2, 2)(random);
                const int dy = std::uniform_int_distribution<int>(-2, 2)(random);
                region.Translate(dx, dy);
                for (const auto& [x, y] : pixels) next.insert({x + dx, y + dy});
                break;
            }
            }
            // The new set becomes the model only now, because the cases above still read the old
            // one while building it.
            pixels = std::move(next);
            ExpectHolds(region, pixels);
        }
        if (HasFailure()) break;
    }
}

}  // namespace
}  // namespace winops
