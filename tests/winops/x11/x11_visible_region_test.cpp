// Where windows of another process show: clipped by ancestors, cut by windows above, checked pixel by pixel; its round trips.
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "helper/x_test_support.h"
#include "winops/screen_region.h"
#include "winops/x11/x11_visible_region.h"
#include "winops/x11/xcb_reply.h"
#include "round_trip_counter.h"
#include "x_fixture.h"

namespace winops {
// Internal to this file, so that another test file may print rectangles its own way.
static void PrintTo(const Rect& r, std::ostream* os) {
    *os << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}
}  // namespace winops

namespace winops::x11::testing {
namespace {

using fensterlot::testing::TestWindows;

// The path from the root down to the window's parent, found by the test itself.
std::vector<Hwnd> PathFromRoot(X11Connection& x, xcb_window_t window) {
    std::vector<Hwnd> path;
    // Climbs one query_tree at a time and puts each parent in front, so the root ends up first and
    // the direct parent last. The root itself has no parent, and its path is empty.
    for (;;) {
        const auto tree = Take(Cookie<xcb_query_tree_reply>{x.get(), xcb_query_tree(x.get(), window)});
        // A failed reply ends the climb as well, leaving the part found so far.
        if (!tree || tree->parent == XCB_NONE) break;
        path.insert(path.begin(), static_cast<Hwnd>(tree->parent));
        window = tree->parent;
    }
    return path;
}

// Where a window's inside origin lies on the screen.
std::pair<int, int> InsideOrigin(X11Connection& x, xcb_window_t window) {
    // Point 0,0 of a window lies inside its border, so the outer rectangle begins a border width
    // further left and up.
    const auto origin = Take(Cookie<xcb_translate_coordinates_reply>{
        x.get(), xcb_translate_coordinates(x.get(), window, x.root(), 0, 0)});
    return origin ? std::pair<int, int>{origin->dst_x, origin->dst_y} : std::pair<int, int>{0, 0};
}

// Fixture for the region tests. Most comparisons go through Region(); tests that need a wrong
// path, a gone window or a count of round trips call the queries directly.
class VisibleRegion : public XQueryTest {
protected:
    // The region asked both ways, given the path and finding it; they must agree.
    ScreenRegion Region(xcb_window_t window) {
        const auto hwnd = static_cast<Hwnd>(window);
        ScreenRegion given = QueryVisibleRegion(x(), hwnd, PathFromRoot(x(), window));
        // EXPECT and not ASSERT, so that a disagreement fails the test while the caller still gets
        // a region to compare.
        EXPECT_EQ(given, QueryVisibleRegion(x(), hwnd)) << "given the path and finding it differ";
        return given;
    }
};

struct RegionCase {
    const char* name;
    // Each reads name,parent,WIDTHxHEIGHT+X+Y and then extras such as border, shape or unmapped.
    // The order matters: a later sibling lies above an earlier one.
    std::vector<std::string> windows;  // --window options, inside a top-level of 400x300
    const char* asked;                 // the window whose region is asked
    std::vector<Rect> shown;           // relative to the top-level's inside origin
    std::vector<Rect> cuts;            // taken away from `shown`
    friend void PrintTo(const RegionCase& c, std::ostream* os) { *os << c.name; }
};

class RegionCases : public VisibleRegion, public ::testing::WithParamInterface<RegionCase> {};

// Builds the expected region from the case's rectangles and compares it with the queried one. For
// half_covered_by_a_sibling_above, {10,10,110,110} less {60,10,160,110} leaves {10,10,60,110}.
TEST_P(RegionCases, show_where_the_window_shows) {
    const RegionCase& c = GetParam();
    std::vector<std::string> arguments{"--geometry", "400x300+100+100"};
    for (const std::string& w : c.windows) arguments.insert(arguments.end(), {"--window", w});
    TestWindows helper(arguments);
    ScreenRegion expected = ScreenRegion::Union(c.shown);
    for (const Rect& cut : c.cuts) expected.Subtract(cut);
    // Asks where the top-level really is instead of relying on +100+100, since a window manager
    // may place it elsewhere. The expected region is in the top-level's coordinates until it is
    // moved by this origin.
    const auto [topX, topY] = InsideOrigin(x(), helper.Id("top"));
    expected.Translate(topX, topY);
    EXPECT_EQ(Region(helper.Id(c.asked)).Rects(), expected.Rects());
    ExpectNoStrayErrors();
}

// Positions count from the parent's inside origin to the window's outer corner. A 100x100 window
// at 10 with a border of 5 thus reaches from 10 to 10+5+100+5 = 120. A parent at 100 with that
// border has its inside from 105 to 205, so a child at 50 starts at 155 and is cut at 205. Shapes
// count from the window's own inside origin: with the inside at 15, the rectangle 20x20-5-5 covers
// 10 to 30, border included, and 10x10+50+50 covers 65 to 75.
INSTANTIATE_TEST_SUITE_P(
    Trees, RegionCases,
    ::testing::Values(
        RegionCase{"half_covered_by_a_sibling_above",
                   {"a,top,100x100+10+10", "b,top,100x100+60+10"}, "a", {{10, 10, 110, 110}}, {{60, 10, 160, 110}}},
        RegionCase{"a_sibling_below_takes_nothing",
                   {"a,top,100x100+10+10", "b,top,100x100+60+10"}, "b", {{60, 10, 160, 110}}, {}},
        RegionCase{"a_child_shows_only_inside_its_parent",
                   {"p,top,100x100+100+100", "c,p,200x200+50+50"}, "c", {{150, 150, 200, 200}}, {}},
        RegionCase{"a_parents_border_is_not_inside_it",
                   {"p,top,100x100+100+100,border=5", "c,p,200x200+50+50"}, "c", {{155, 155, 205, 205}}, {}},
        RegionCase{"a_shaped_sibling_takes_away_only_its_shape",
                   {"a,top,100x100+10+10", "s,top,100x100+10+10,shape=20x20+0+0/30x10+50+60"}, "a",
                   {{10, 10, 110, 110}}, {{10, 10, 30, 30}, {60, 70, 90, 80}}},
        RegionCase{"a_border_of_5_counts", {"a,top,100x100+10+10,border=5"}, "a", {{10, 10, 120, 120}}, {}},
        RegionCase{"borders_count_above_and_below",
                   {"a,top,100x100+10+10,border=5", "b,top,40x40+112+20,border=4"}, "a", {{10, 10, 120, 120}},
                   {{112, 20, 160, 68}}},
        RegionCase{"its_own_shape_cuts_it_border_included",
                   {"a,top,100x100+10+10,border=5,shape=20x20-5-5/10x10+50+50"}, "a",
                   {{10, 10, 30, 30}, {65, 65, 75, 75}}, {}},
        RegionCase{"a_shaped_parent_cuts_its_child",
                   {"p,top,100x100+10+10,shape=50x50+0+0", "c,p,100x100+0+0"}, "c", {{10, 10, 60, 60}}, {}},
        RegionCase{"a_parents_clip_shape_cuts_its_child",
                   {"p,top,100x100+10+10,clip=50x50+0+0", "c,p,100x100+0+0"}, "c",
                   {{10, 10, 60, 60}}, {}},
        RegionCase{"a_clip_shape_leaves_the_window_itself_whole",
                   {"p,top,100x100+10+10,clip=50x50+0+0", "c,p,100x100+0+0"}, "p", {{10, 10, 110, 110}}, {}},
        RegionCase{"a_sibling_above_the_parent_cuts_the_child",
                   {"p,top,100x100+10+10", "c,p,80x80+10+10", "q,top,50x50+60+60"}, "c", {{20, 20, 100, 100}},
                   {{60, 60, 110, 110}}},
        RegionCase{"its_own_children_are_not_taken_away",
                   {"a,top,100x100+10+10", "k,a,50x50+0+0"}, "a", {{10, 10, 110, 110}}, {}},
        RegionCase{"an_unmapped_window_above_takes_nothing",
                   {"a,top,100x100+10+10", "b,top,100x100+10+10,unmapped"}, "a", {{10, 10, 110, 110}}, {}},
        RegionCase{"an_input_only_window_above_takes_nothing",
                   {"a,top,100x100+10+10", "b,top,100x100+10+10,input-only"}, "a", {{10, 10, 110, 110}}, {}},
        RegionCase{"the_top_level_shows_whole_under_its_children",
                   {"a,top,100x100+10+10", "b,top,500x100+10+250"}, "top", {{0, 0, 400, 300}}, {}},
        RegionCase{"an_unmapped_window_shows_nowhere", {"a,top,100x100+10+10,unmapped"}, "a", {}, {}},
        RegionCase{"a_window_under_an_unmapped_parent_shows_nowhere",
                   {"p,top,100x100+10+10,unmapped", "c,p,50x50+0+0"}, "c", {}, {}}),
    [](const ::testing::TestParamInfo<RegionCase>& info) { return std::string(info.param.name); });

TEST_F(VisibleRegion, the_root_shows_over_the_whole_screen) {
    const xcb_screen_t& screen = *x().screen();
    // The path given here is empty, as the root has no parent. Windows on the screen take nothing
    // away, because they are the root's own descendants.
    EXPECT_EQ(Region(x().root()).Rects(),
              (std::vector<Rect>{{0, 0, screen.width_in_pixels, screen.height_in_pixels}}));
}

TEST_F(VisibleRegion, a_top_level_reaching_off_the_screen_shows_on_it_only) {
    const xcb_screen_t& screen = *x().screen();
    // Asks for a position that leaves about 100 by 50 pixels of the window on the screen.
    TestWindows helper({"--geometry", "400x300+" + std::to_string(screen.width_in_pixels - 100) + "+" +
                                          std::to_string(screen.height_in_pixels - 50)});
    const xcb_window_t top = helper.Id("top");
    const auto geometry = Take(Cookie<xcb_get_geometry_reply>{x().get(), xcb_get_geometry(x().get(), top)});
    ASSERT_TRUE(geometry);
    const auto [insideX, insideY] = InsideOrigin(x(), top);
    // get_geometry gives width and height without the border, so the border is added on both sides
    // of the inside rectangle.
    const int b = geometry->border_width;
    const Rect outer{insideX - b, insideY - b, insideX + geometry->width + b, insideY + geometry->height + b};
    // A window manager may move the window back onto the screen, and then the test would no longer
    // check any clipping.
    ASSERT_GT(outer.right, screen.width_in_pixels) << "placed on the screen after all";
    ScreenRegion expected(outer);
    // The part beyond the screen is cut off by the root, the outermost ancestor.
    expected.Intersect(Rect{0, 0, screen.width_in_pixels, screen.height_in_pixels});
    EXPECT_EQ(Region(top), expected);
}

TEST_F(VisibleRegion, a_gone_window_shows_nowhere_and_stays_silent) {
    TestWindows helper({"--window", "p,top,100x100+10+10", "--window", "c,p,50x50+5+5"});
    const xcb_window_t child = helper.Id("c");
    // Taken while the window exists, since the climb would find nothing afterwards.
    const std::vector<Hwnd> path = PathFromRoot(x(), child);
    // Without this check, the empty regions below could come from a window that hadn't been
    // showing in the first place.
    ASSERT_FALSE(QueryVisibleRegion(x(), static_cast<Hwnd>(child), path).Empty()) << "shown while it exists";
    // Ending the helper closes its connection, and the server destroys its windows with it. The
    // ids in `child` and `path` now name nothing.
    helper.Stop();
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(QueryVisibleRegion(x(), static_cast<Hwnd>(child), path).Empty());
    EXPECT_TRUE(QueryVisibleRegion(x(), static_cast<Hwnd>(child)).Empty());
    // The answer is kHidden and not kStale: looking for another path wouldn't help, as the window
    // itself is gone.
    EXPECT_EQ(TakeWindowChain(AskWindowChain(x(), static_cast<Hwnd>(child), path)).state,
              WindowChain::State::kHidden);
    ExpectNoStrayErrors();
    // Looking up a window that has gone is an ordinary race with another process, so it must not
    // print anything either.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(VisibleRegion, handles_that_were_never_windows_show_nowhere) {
    // X resource ids fit in 29 bits. 0 is None, -5 as a 32-bit id is 0xFFFFFFFB, and 0x7FFFFFFF
    // has bits above the 29 set, so no window can have one of them.
    for (Hwnd never : {0, -5, 0x7FFFFFFF}) {
        SCOPED_TRACE(never);
        EXPECT_TRUE(QueryVisibleRegion(x(), never).Empty());
        // A path that is itself valid must not make a bad handle show.
        EXPECT_TRUE(QueryVisibleRegion(x(), never, {static_cast<Hwnd>(x().root())}).Empty());
    }
    ExpectNoStrayErrors();
}

TEST_F(VisibleRegion, a_path_that_is_not_the_windows_is_stale_and_found_afresh) {
    TestWindows helper({"--window", "p,top,100x100+10+10", "--window", "c,p,50x50+5+5", "--window",
                        "q,top,30x30+0+0"});
    const auto child = static_cast<Hwnd>(helper.Id("c"));
    const std::vector<Hwnd> path = PathFromRoot(x(), helper.Id("c"));
    std::vector<Hwnd> wrong = path;
    wrong.back() = static_cast<Hwnd>(helper.Id("q"));  // the parent's sibling in its place
    // A path counts as the window's only if its last entry is the real parent; here q exists and
    // is p's sibling, but c isn't inside it.
    EXPECT_EQ(TakeWindowChain(AskWindowChain(x(), child, wrong)).state, WindowChain::State::kStale);
    // The root is an ancestor of c but not its parent, so a path that leaves out the levels
    // between is stale too.
    EXPECT_EQ(TakeWindowChain(AskWindowChain(x(), child, {path.front()})).state, WindowChain::State::kStale);
    // The same window with its own path is shown, so the two results above come from the paths
    // alone.
    EXPECT_EQ(TakeWindowChain(AskWindowChain(x(), child, path)).state, WindowChain::State::kShown);
    // QueryVisibleRegion doesn't pass staleness on: it finds the right path itself and gives the
    // same region.
    EXPECT_EQ(QueryVisibleRegion(x(), child, wrong), QueryVisibleRegion(x(), child, path));
    // Two empty regions would be equal as well, so the line above needs this one to mean
    // something.
    EXPECT_FALSE(QueryVisibleRegion(x(), child, path).Empty());
    ExpectNoStrayErrors();
}

TEST_F(VisibleRegion, the_chain_gives_the_outer_rectangle_and_the_windows_above) {
    TestWindows helper({"--geometry", "400x300+100+100", "--window", "a,top,100x100+10+10,border=5", "--window",
                        "b,top,40x40+0+0", "--window", "c,top,40x40+200+0"});
    const xcb_window_t a = helper.Id("a");
    const WindowChain chain = TakeWindowChain(AskWindowChain(x(), static_cast<Hwnd>(a), PathFromRoot(x(), a)));
    ASSERT_EQ(chain.state, WindowChain::State::kShown);
    const auto [topX, topY] = InsideOrigin(x(), helper.Id("top"));
    // a lies at 10 with a border of 5 and an inside of 100, so its outer edge is at 10 + 5 + 100 +
    // 5 = 120, counted from the top-level's inside origin.
    EXPECT_EQ(chain.levels.front().outer, (Rect{topX + 10, topY + 10, topX + 120, topY + 120}));
    // Siblings above are listed from the lower to the higher, whether or not they overlap: c
    // starts at 200, well clear of a, and is listed too.
    EXPECT_EQ(chain.levels.front().above,
              (std::vector<Hwnd>{static_cast<Hwnd>(helper.Id("b")), static_cast<Hwnd>(helper.Id("c"))}));
    // The levels run opposite to the path: the window itself first, then its parent, and the root
    // last.
    EXPECT_EQ(chain.levels[1].window, static_cast<Hwnd>(helper.Id("top")));
    EXPECT_EQ(chain.levels.back().window, static_cast<Hwnd>(x().root()));
}

TEST_F(VisibleRegion, two_round_trips_at_any_depth_given_the_path_and_one_more_a_level_without) {
    // Four levels below the top-level, with windows above at each of them, one shaped.
    TestWindows helper({"--geometry", "400x300+100+100", "--window", "p1,top,300x250+10+10", "--window",
                        "s1,top,50x50+0+0,shape=10x10+0+0", "--window", "p2,p1,250x200+10+10", "--window",
                        "s2,p1,30x30+100+0", "--window", "p3,p2,200x150+10+10", "--window", "s3,p2,30x30+0+100",
                        "--window", "w,p3,150x100+10+10", "--window", "s4,p3,30x30+50+50", "--window",
                        "v,p3,20x20+0+0"});
    const xcb_window_t w = helper.Id("w");
    const std::vector<Hwnd> path = PathFromRoot(x(), w);
    // Found on the plain connection, so the counted queries below are checked for their result as
    // well as their cost.
    const ScreenRegion expected = QueryVisibleRegion(x(), static_cast<Hwnd>(w), path);
    ASSERT_FALSE(expected.Empty());

    // Stands between client and server and counts round trips; a connection opened on its
    // Display() goes through it, while x() doesn't.
    fensterlot::testing::RoundTripCounter counter;
    auto counted = X11Connection::Open(counter.Display().c_str());
    ASSERT_TRUE(counted) << "no connection through the relay";
    counted->Sync();  // the connection is up; SHAPE has not been asked on it yet
    long before = counter.RoundTrips();
    EXPECT_EQ(QueryVisibleRegion(*counted, static_cast<Hwnd>(w), path), expected);
    // One round trip brings the chain of ancestors and the windows above, the other what those
    // windows cover. Depth adds requests but no further waiting.
    EXPECT_EQ(counter.RoundTrips() - before, 2) << "given the path, on a fresh connection";

    before = counter.RoundTrips();
    // Without a path, a parent is known only once the previous answer is in. With the top-level
    // directly under the root, the path to w is the root, top, p1, p2 and p3, so 5 + 1 = 6 round
    // trips are expected.
    EXPECT_EQ(QueryVisibleRegion(*counted, static_cast<Hwnd>(w)), expected);
    // A round trip for each level below the root (the top-level's, the frame's under a window
    // manager, and so on) and one for the windows above.
    EXPECT_EQ(counter.RoundTrips() - before, static_cast<long>(path.size()) + 1) << "finding the path";

    // Several windows asked together: every chain taken before any cover is asked.
    const xcb_window_t v = helper.Id("v");
    before = counter.RoundTrips();
    // Both requests go out before either answer is awaited, so the two share a round trip. Taking
    // W's chain before asking for V's would add one.
    WindowChainRequest askW = AskWindowChain(*counted, static_cast<Hwnd>(w), path);
    WindowChainRequest askV = AskWindowChain(*counted, static_cast<Hwnd>(v), path);
    WindowChain chainW = TakeWindowChain(std::move(askW));
    WindowChain chainV = TakeWindowChain(std::move(askV));
    // The covers follow the same pattern, ask both and then take both, and need the finished
    // chains as input. The requests and chains are moved along, so each is used once.
    CoverRequest coverW = AskCover(*counted, std::move(chainW));
    CoverRequest coverV = AskCover(*counted, std::move(chainV));
    EXPECT_EQ(TakeVisibleRegion(std::move(coverW)), expected);
    EXPECT_FALSE(TakeVisibleRegion(std::move(coverV)).Empty());
    EXPECT_EQ(counter.RoundTrips() - before, 2) << "two windows together";
}

// The oracle: a pixel of a window's outer rectangle is in its region exactly when the deepest
// window there, found by descending from the root with translate_coordinates, is the window or
// one of its descendants. The descent passes through windows whose input shape leaves the point
// out, and where a window's border is, it finds an unshaped child reaching over it; the random
// trees have neither (no input shapes, no borders on windows with children).

// For each point, whether the descent from the root passes through `window`. Every point of one
// level is asked before any answer is taken.
std::vector<bool> DescentPassesThrough(X11Connection& x, xcb_window_t window,
                                       const std::vector<std::pair<int, int>>& points) {
    // One point's way down the tree: the window reached so far, whether the sought window has been
    // met, and whether the descent has ended.
    struct Walk {
        xcb_window_t at;
        bool passed = false;
        bool done = false;
    };
    std::vector<Walk> walks(points.size(), Walk{x.root()});
    const xcb_screen_t& screen = *x.screen();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto [px, py] = points[i];
        // A point off the screen belongs to no window. It is done before the first question and
        // counts as not passed, which matches a region clipped to the screen.
        walks[i].done = px < 0 || py < 0 || px >= screen.width_in_pixels || py >= screen.height_in_pixels;
        // The descent starts in the root, so for the root itself a point on the screen has passed
        // from the beginning; the loop below looks only at children.
        walks[i].passed = !walks[i].done && window == x.root();
    }
    // Each turn goes one level deeper for the walks still open. Asking for the whole batch first
    // means waiting once a level and not once a point.
    for (bool going = true; going;) {
        // Walks that are done leave their cookie empty here, and the second loop skips them before
        // taking it.
        std::vector<Cookie<xcb_translate_coordinates_reply>> asked(points.size());
        for (std::size_t i = 0; i < points.size(); ++i)
            if (!walks[i].done)
                asked[i] = {x.get(), xcb_translate_coordinates(x.get(), x.root(), walks[i].at,
                                                               static_cast<std::int16_t>(points[i].first),
                                                               static_cast<std::int16_t>(points[i].second))};
        going = false;
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (walks[i].done) continue;
            const auto reply = Take(std::move(asked[i]));
            // translate_coordinates names the mapped child of walks[i].at that holds the point.
            // With none, that window is the deepest one there and the walk ends; a missing reply
            // ends it too.
            if (!reply || reply->child == XCB_NONE) {
                walks[i].done = true;
                continue;
            }
            // The next question starts from this child. The point itself stays in root
            // coordinates, because the source window of the request is the root throughout.
            walks[i].at = reply->child;
            // Once set, it stays set on the way further down, so a pixel covered by the window's
            // own descendant still counts as the window's.
            walks[i].passed = walks[i].passed || reply->child == window;
            going = true;
        }
    }
    std::vector<bool> passed;
    for (const Walk& walk : walks) passed.push_back(walk.passed);
    return passed;
}

// A random tree inside a top-level of 400x300: six windows overlapping one another, the first
// three with four children each that overlap one another and reach outside their parent. Some
// are shaped, some unmapped, the childless ones have borders.
std::vector<std::string> RandomTree(std::mt19937& random) {
    // Both bounds are included, so number(0, 2) == 0 holds for one draw in three.
    const auto number = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const auto window = [&](const std::string& name, const std::string& parent, int span, bool mayHaveBorder) {
        // Sizes go from 20 to span and positions from -30 to span, so a window can stick out of
        // its parent on any side. The range is narrow enough for siblings to overlap often.
        std::string option = name + "," + parent + "," + std::to_string(number(20, span)) + "x" +
                             std::to_string(number(20, span)) + "+" + std::to_string(number(-30, span)) + "+" +
                             std::to_string(number(-30, span));
        // The test on mayHaveBorder comes first, so no number is drawn for windows that may not
        // have a border.
        if (mayHaveBorder && number(0, 2) == 0) option += ",border=" + std::to_string(number(1, 6));
        // About one window in four gets a shape of one to three rectangles, joined by `/`. Offsets
        // from -8 let a rectangle reach over the border or beyond the window's edge.
        if (number(0, 3) == 0) {
            option += ",shape=";
            for (int k = number(1, 3); k > 0; --k)
                option += std::to_string(number(5, 60)) + "x" + std::to_string(number(5, 60)) + "+" +
                          std::to_string(number(-8, 60)) + "+" + std::to_string(number(-8, 60)) + (k > 1 ? "/" : "");
        }
        if (number(0, 7) == 0) option += ",unmapped";
        return option;
    };
    std::vector<std::string> tree;
    std::vector<std::string> children;
    for (int i = 0; i < 6; ++i) {
        const std::string name = "w" + std::to_string(i);
        // Only w3, w4 and w5 may have a border: w0 to w2 get children, and the pixel check can't
        // handle a border on a parent.
        tree.push_back(window(name, "top", 200, i >= 3));
        if (i < 3)
            for (int j = 0; j < 4; ++j) children.push_back(window(name + "." + std::to_string(j), name, 120, true));
    }
    // Each child made after all six, so that some parents get children while windows lie above them.
    tree.insert(tree.end(), children.begin(), children.end());
    return tree;
}

TEST_F(VisibleRegion, every_kth_pixel_is_shown_exactly_where_the_window_at_that_point_is_it_or_inside_it) {
    // A fixed seed, so that with the same standard library a failing run can be repeated with the
    // same trees.
    std::mt19937 random(1207);
    // Checks one pixel in nine, which keeps the number of questions to the server down.
    constexpr int kStep = 3;
    for (int round = 0; round < 3; ++round) {
        std::vector<std::string> arguments{"--geometry", "400x300+100+100"};
        const std::vector<std::string> tree = RandomTree(random);
        std::string described;
        for (const std::string& w : tree) {
            arguments.insert(arguments.end(), {"--window", w});
            // Keeps the options as a command line, so that a failure message shows the tree that
            // caused it.
            described += " --window " + w;
        }
        SCOPED_TRACE("tree" + described);
        TestWindows helper(arguments);
        long shownSomewhere = 0, hiddenSomewhere = 0;
        for (const auto& [name, id] : helper.Windows()) {
            SCOPED_TRACE(name);
            const ScreenRegion region = Region(id);
            // Gives the outer rectangle to sample, and finds the path on its own.
            const WindowChain chain = TakeWindowChain(FindWindowChain(x(), static_cast<Hwnd>(id)));
            // A window that isn't shown has no pixels to compare; its region just has to be empty.
            if (chain.state != WindowChain::State::kShown) {
                EXPECT_TRUE(region.Empty());
                continue;
            }
            const Rect outer = chain.levels.front().outer;
            std::vector<std::pair<int, int>> points;
            for (int py = outer.top; py < outer.bottom; py += kStep)
                for (int px = outer.left; px < outer.right; px += kStep) points.emplace_back(px, py);
            // The grid can miss the last column: from 0 with a width of 101 it ends at 99 and
            // leaves out 100. This loop and the next add the right and bottom edges, where an
            // error of one pixel would show.
            for (int py = outer.top; py < outer.bottom; py += kStep) points.emplace_back(outer.right - 1, py);
            for (int px = outer.left; px < outer.right; px += kStep) points.emplace_back(px, outer.bottom - 1);
            const std::vector<bool> passed = DescentPassesThrough(x(), id, points);
            // Counts the mismatches, of which the first five are reported with their position; the
            // check after the loop still gives the full number.
            int wrong = 0;
            for (std::size_t i = 0; i < points.size(); ++i) {
                const bool inRegion = region.Contains(points[i].first, points[i].second);
                (inRegion ? shownSomewhere : hiddenSomewhere) += 1;
                if (inRegion != passed[i] && ++wrong <= 5)
                    ADD_FAILURE() << "at " << points[i].first << "," << points[i].second << ": the region "
                                  << (inRegion ? "holds" : "leaves out") << " what the window at that point "
                                  << (passed[i] ? "shows" : "does not show");
            }
            EXPECT_EQ(wrong, 0);
        }
        // Trees in which windows lie over one another both ways.
        EXPECT_GT(shownSomewhere, 0);
        // If nothing were hidden, a region that ignored covering windows would pass too. Both
        // counters have to be above zero for the round to have tested something.
        EXPECT_GT(hiddenSomewhere, 0);
        // Takes this round's windows away before the next helper puts its own in the same place.
        helper.Stop();
    }
}

}  // namespace
}  // namespace winops::x11::testing
