// The outline on a real X server: only the edge band changes, a second call restores every pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "backend_fixture.h"
#include "helper/edge_pixels.h"
#include "round_trip_counter.h"
#include "winops/x11/x11_connection_lost.h"
#include "wndpeek/form1_values.h"
#include "wndpeek/frame_highlighter.h"

namespace winops::x11::testing {
namespace {

using fensterlot::testing::Covered;
using fensterlot::testing::EdgeBand;
using fensterlot::testing::Inside;
using wndpeek::InvertWindowFrame;
using wndpeek::kFramePenWidth;
using Points = std::vector<ScreenPixels::Point>;

// The main window's outline calls, done on the server when they return.
void Outline(WindowSystem& ws, Hwnd hwnd) {
    InvertWindowFrame(ws, hwnd);
    // Drawing is not waited for; a round trip makes sure the server has done it before the test
    // reads the screen on another connection.
    ConnectionHolds(ws);
}

struct OutlineCase {
    const char* name;
    std::vector<std::string> helperArguments;
    const char* window;
    // Where the outer rectangle lies when no window manager moves it.
    Rect unmanagedRect;
    // The outline shows only within this window's inside, and not where that one lies above it.
    const char* within = nullptr;
    const char* coveredBy = nullptr;
};

const OutlineCase kOutlineCases[] = {
    {"top_level", {"--geometry", "300x200+100+100"}, "top", {100, 100, 400, 300}},
    {"top_level_with_border", {"--geometry", "300x200+100+100", "--border", "5"}, "top", {100, 100, 410, 310}},
    // Children 144 wide, 4 apart, 4 from the top-level's edge.
    {"child_window", {"--geometry", "300x200+100+100", "--children", "2"}, "child1", {252, 104, 396, 296}},
    // A window manager keeps a child's border; the band runs through it.
    {"child_with_border_1", {"--geometry", "300x200+100+100", "--window", "framed,top,100x80+50+40,border=1"},
     "framed", {150, 140, 252, 222}},
    {"child_with_border_5", {"--geometry", "300x200+100+100", "--window", "framed,top,100x80+50+40,border=5"},
     "framed", {150, 140, 260, 230}},
    {"half_covered_by_a_sibling_above",
     {"--geometry", "300x200+100+100", "--window", "lower,top,100x80+20+20", "--window", "upper,top,100x80+70+20"},
     "lower", {120, 120, 220, 200}, nullptr, "upper"},
    {"child_reaching_outside_its_parent",
     {"--geometry", "400x400+50+50", "--window", "parent,top,100x100+100+100", "--window",
      "outside,parent,200x200+50+50"},
     "outside", {200, 200, 400, 400}, "parent"},
    {"one_pixel_window", {"--geometry", "1x1+200+150"}, "top", {200, 150, 201, 151}},
    {"four_pixel_window", {"--geometry", "4x4+200+150"}, "top", {200, 150, 204, 154}},
};

void PrintTo(const OutlineCase& c, std::ostream* os) { *os << c.name; }

class OutlineTest : public BackendTest, public ::testing::WithParamInterface<OutlineCase> {};

TEST_P(OutlineTest, one_call_changes_only_the_edge_band_and_a_second_restores_every_pixel) {
    const OutlineCase& c = GetParam();
    TestWindows windows(c.helperArguments);
    const Hwnd hwnd = static_cast<Hwnd>(windows.Id(c.window));

    Rect outer;
    ASSERT_TRUE(ws_->GetWindowRect(hwnd, outer));
    // A window manager may move a top-level and take its border away: the server says where it is.
    EXPECT_EQ(outer, ServerOuterRect(windows.Id(c.window)));
    if (!Managed()) {
        EXPECT_EQ(outer, c.unmanagedRect);
    }
    Points band = EdgeBand(outer, kFramePenWidth);
    if (c.within) {
        const Rect inside = ServerInsideRect(windows.Id(c.within));
        std::erase_if(band, [&](const auto& p) { return !Inside(inside, p); });
    }
    if (c.coveredBy) {
        const Rect above = ServerOuterRect(windows.Id(c.coveredBy));
        std::erase_if(band, [&](const auto& p) { return Inside(above, p); });
    }
    ASSERT_FALSE(band.empty());
    const std::vector<xcb_window_t> childrenBefore = RootChildren();
    const ScreenPixels before = SettledScreen();

    Outline(*ws_, hwnd);
    // Rectangular windows of ours, each pixel of the band under exactly one of them.
    EXPECT_EQ(Covered(OuterRects(NewRootChildren(childrenBefore))), band);
    const ScreenPixels outlined = ScreenOnce([&](const ScreenPixels& now) { return now.DifferencesFrom(before) == band; });
    EXPECT_EQ(outlined.DifferencesFrom(before), band);

    Outline(*ws_, hwnd);
    EXPECT_EQ(NewRootChildren(childrenBefore), std::vector<xcb_window_t>{}) << "outline windows shown";
    const ScreenPixels restored = ScreenOnce([&](const ScreenPixels& now) { return now == before; });
    EXPECT_EQ(restored.DifferencesFrom(before), Points{});
    EXPECT_EQ(RootChildren(), childrenBefore) << "an outline window was left behind";
    ExpectNoStrayErrors();
}

INSTANTIATE_TEST_SUITE_P(Windows, OutlineTest, ::testing::ValuesIn(kOutlineCases),
                         [](const ::testing::TestParamInfo<OutlineCase>& info) { return info.param.name; });

TEST_F(BackendTest, outlines_of_a_child_and_its_parent_are_removed_in_either_order) {
    TestWindows windows({"--geometry", "300x200+100+100", "--children", "1"});
    const Hwnd top = static_cast<Hwnd>(windows.Id("top"));
    const Hwnd child = static_cast<Hwnd>(windows.Id("child0"));
    const ScreenPixels before = SettledScreen();
    const std::vector<xcb_window_t> childrenBefore = RootChildren();
    Outline(*ws_, child);
    Outline(*ws_, top);
    Outline(*ws_, child);
    Outline(*ws_, top);
    const ScreenPixels restored = ScreenOnce([&](const ScreenPixels& now) { return now == before; });
    EXPECT_EQ(restored.DifferencesFrom(before), Points{});
    EXPECT_EQ(NewRootChildren(childrenBefore), std::vector<xcb_window_t>{}) << "an outline window was left behind";
}

// What happens to an outlined window before the second call.
struct ChangeCase {
    const char* name;
    void (*change)(xcb_connection_t* c, xcb_window_t window);
};

const ChangeCase kChangeCases[] = {
    {"moved",
     [](xcb_connection_t* c, xcb_window_t window) {
         const std::uint32_t place[] = {70, 50};
         xcb_configure_window(c, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
     }},
    // Its owner repaints all of it: what was inverted on it is painted over.
    {"repainted", [](xcb_connection_t* c, xcb_window_t window) { xcb_clear_area(c, 1, window, 0, 0, 0, 0); }},
    {"destroyed", [](xcb_connection_t* c, xcb_window_t window) { xcb_destroy_window(c, window); }},
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class ChangedWindowTest : public BackendTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangedWindowTest, the_second_call_takes_the_outline_away_and_leaves_the_screen_as_repainted) {
    TestWindows windows({"--geometry", "300x200+100+100", "--window", "changing,top,100x80+20+20,border=2"});
    const Hwnd hwnd = static_cast<Hwnd>(windows.Id("changing"));
    const std::vector<xcb_window_t> childrenBefore = RootChildren();
    SettledScreen();
    Outline(*ws_, hwnd);
    ASSERT_FALSE(NewRootChildren(childrenBefore).empty()) << "no outline shown";

    GetParam().change(reader_->get(), windows.Id("changing"));
    reader_->Sync();
    const ScreenPixels changed = SettledScreen();
    Outline(*ws_, hwnd);
    EXPECT_EQ(NewRootChildren(childrenBefore), std::vector<xcb_window_t>{}) << "an outline window was left behind";
    const ScreenPixels restored = SettledScreen();
    EXPECT_NE(restored, changed) << "the outline never showed";
    EXPECT_EQ(restored.DifferencesFrom(RepaintedScreen()), Points{});
    ExpectNoStrayErrors();
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangedWindowTest, ::testing::ValuesIn(kChangeCases),
                         [](const ::testing::TestParamInfo<ChangeCase>& info) { return info.param.name; });

// The main window's change from one window to the next, through the backend: the window at the
// new point, its details, the old outline off, the new one on; then a move within that window.
TEST_F(BackendTest, a_change_of_window_costs_three_round_trips_and_a_move_within_it_one) {
    TestWindows windows({"--geometry", "300x200+100+100", "--window", "a,top,100x80+20+20", "--window",
                         "b,top,100x80+150+20,border=3"});
    fensterlot::testing::RoundTripCounter counter;
    auto connection = X11Connection::Open(counter.Display().c_str());
    ASSERT_TRUE(connection) << "no connection through the relay";
    X11WindowSystem counted(std::move(connection));
    const auto pointOn = [&](const char* name, int dx) {
        const Rect r = ServerOuterRect(windows.Id(name));
        return MakePointValue((r.left + r.right) / 2 + dx, (r.top + r.bottom) / 2);
    };
    const Hwnd b = static_cast<Hwnd>(windows.Id("b"));
    struct Details {
        Hwnd parent = 0;
        std::string className, text;
        Htask task = 0;
        Rect outer;
        bool operator==(const Details&) const = default;
    };
    const auto change = [&](Hwnd hwnd, Hwnd last) {
        Details d;
        {
            const PrefetchScope prefetch(counted, hwnd, WindowSystem::Prefetch::Details);
            d.parent = counted.GetParent(hwnd);
            counted.GetClassName(hwnd, d.className, 256);
            counted.GetWindowText(hwnd, d.text, 256);
            d.task = counted.GetWindowTask(hwnd);
        }
        if (last != 0) InvertWindowFrame(counted, last);
        counted.GetWindowRect(hwnd, d.outer);
        InvertWindowFrame(counted, hwnd);
        return d;
    };
    const std::vector<xcb_window_t> childrenBefore = RootChildren();
    const Hwnd a = counted.WindowFromPoint(pointOn("a", 0));
    ASSERT_EQ(a, static_cast<Hwnd>(windows.Id("a")));
    // What a connection asks once (atoms, the extensions) is asked here.
    change(a, 0);
    ConnectionHolds(counted);
    const std::vector<xcb_window_t> withA = RootChildren();

    const long before = counter.RoundTrips();
    ASSERT_EQ(counted.WindowFromPoint(pointOn("b", 0)), b);
    const Details asked = change(b, a);
    // The descent's two steps below the top-level window (the first with the path tried first, the
    // second with all the new window's questions), and the cover of its region.
    EXPECT_EQ(counter.RoundTrips() - before, 3);
    const long beforeMove = counter.RoundTrips();
    EXPECT_EQ(counted.WindowFromPoint(pointOn("b", 10)), b);
    EXPECT_EQ(counter.RoundTrips() - beforeMove, 1) << "the path found last, asked at once";

    Details expected;
    expected.parent = ws_->GetParent(b);
    ws_->GetClassName(b, expected.className, 256);
    ws_->GetWindowText(b, expected.text, 256);
    expected.task = ws_->GetWindowTask(b);
    ws_->GetWindowRect(b, expected.outer);
    EXPECT_EQ(asked.parent, static_cast<Hwnd>(windows.Id("top")));
    EXPECT_TRUE(asked == expected) << "the answers asked ahead differ from those asked one by one";
    EXPECT_EQ(asked.outer, ServerOuterRect(windows.Id("b")));

    ConnectionHolds(counted);
    EXPECT_FALSE(NewRootChildren(withA).empty()) << "the outline of b does not show";
    EXPECT_EQ(NewRootChildren(childrenBefore).size(), NewRootChildren(withA).size()) << "the outline of a stays";
    InvertWindowFrame(counted, b);
    ConnectionHolds(counted);
    EXPECT_EQ(NewRootChildren(childrenBefore), std::vector<xcb_window_t>{}) << "an outline window was left behind";
}

// Whether every pixel of `band` shows inverted from `before`, or as black and white stripes.
bool ShowsInverted(const ScreenPixels& now, const ScreenPixels& before, const Points& band) {
    return std::all_of(band.begin(), band.end(),
                       [&](const auto& p) { return now.At(p.x, p.y) == (~before.At(p.x, p.y) & 0xFFFFFFu); });
}
bool ShowsStriped(const ScreenPixels& now, const Points& band) {
    std::set<std::uint32_t> colours;
    for (const auto& p : band) colours.insert(now.At(p.x, p.y) & 0xFFFFFFu);
    return colours == std::set<std::uint32_t>{0u, 0xFFFFFFu};
}

// The compositing manager is asked once and then followed: a program that takes its selection
// later makes the next outline striped, and when its window goes the outline shows inverted again.
TEST_F(BackendTest, the_outline_follows_a_compositing_manager_that_comes_and_goes) {
    if (Composited()) GTEST_SKIP() << "a compositing manager holds the selection already";
    TestWindows windows({"--geometry", "300x200+100+100"});
    const Hwnd top = static_cast<Hwnd>(windows.Id("top"));
    const Points band = EdgeBand(ServerOuterRect(windows.Id("top")), kFramePenWidth);
    const ScreenPixels before = SettledScreen();
    const auto outlined = [&] {
        Outline(*ws_, top);
        ScreenPixels shown = SettledScreen();
        Outline(*ws_, top);
        return shown;
    };
    EXPECT_TRUE(ShowsInverted(outlined(), before, band)) << "no compositing manager yet";

    xcb_connection_t* c = reader_->get();
    const xcb_window_t owner = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, owner, reader_->root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t selection = reader_->Atom("_NET_WM_CM_S0");
    xcb_set_selection_owner(c, owner, selection, XCB_CURRENT_TIME);
    reader_->Sync();
    EXPECT_TRUE(ShowsStriped(outlined(), band)) << "the new owner of the selection went unnoticed";

    xcb_destroy_window(c, owner);
    reader_->Sync();
    EXPECT_TRUE(ShowsInverted(outlined(), before, band)) << "the owner's window went unnoticed";
    ExpectNoStrayErrors();
}

// Where two outlines cross, their pixels are inverted twice: as they were.
TEST_F(BackendTest, a_second_outline_across_the_first_inverts_the_pixels_they_share_back) {
    TestWindows windows({"--geometry", "300x200+100+100", "--window", "corner,top,100x80+0+0"});
    const Hwnd top = static_cast<Hwnd>(windows.Id("top"));
    const Hwnd corner = static_cast<Hwnd>(windows.Id("corner"));
    const Points topBand = EdgeBand(ServerOuterRect(windows.Id("top")), kFramePenWidth);
    const Points cornerBand = EdgeBand(ServerOuterRect(windows.Id("corner")), kFramePenWidth);
    Points either;
    const auto rowByRow = [](const auto& a, const auto& b) { return std::tie(a.y, a.x) < std::tie(b.y, b.x); };
    std::set_symmetric_difference(topBand.begin(), topBand.end(), cornerBand.begin(), cornerBand.end(),
                                  std::back_inserter(either), rowByRow);
    ASSERT_LT(either.size(), topBand.size() + cornerBand.size()) << "the outlines do not cross";
    const ScreenPixels before = SettledScreen();

    Outline(*ws_, top);
    Outline(*ws_, corner);
    // Stripes are no inversion: under a compositing manager the shared pixels stay striped.
    if (!Composited()) {
        const ScreenPixels both = ScreenOnce([&](const ScreenPixels& now) { return now.DifferencesFrom(before) == either; });
        EXPECT_EQ(both.DifferencesFrom(before), either);
    }
    Outline(*ws_, corner);
    Outline(*ws_, top);
    const ScreenPixels restored = ScreenOnce([&](const ScreenPixels& now) { return now == before; });
    EXPECT_EQ(restored.DifferencesFrom(before), Points{});
}

// The windows that show the outline let the pointer through.
TEST_F(BackendTest, the_window_under_the_outline_is_still_the_window_at_that_point) {
    TestWindows windows({"--geometry", "300x200+100+100"});
    const Hwnd top = static_cast<Hwnd>(windows.Id("top"));
    Rect outer;
    ASSERT_TRUE(ws_->GetWindowRect(top, outer));
    const std::uint32_t edge = MakePointValue(outer.left, outer.top + 50);
    const Hwnd under = ws_->WindowFromPoint(edge);
    Outline(*ws_, top);
    EXPECT_EQ(ws_->WindowFromPoint(edge), under);
    EXPECT_EQ(under, top);
    Outline(*ws_, top);
}

TEST_F(BackendTest, no_window_and_a_gone_window_draw_nothing_and_say_nothing) {
    TestWindows windows({"--geometry", "300x200+100+100"});
    const Hwnd gone = static_cast<Hwnd>(windows.Id("top"));
    windows.Stop();
    const ScreenPixels before = SettledScreen();
    const std::vector<xcb_window_t> childrenBefore = RootChildren();

    for (const Hwnd hwnd : {Hwnd{0}, gone}) {
        SCOPED_TRACE(hwnd);
        StderrCapture stderrText;
        Rect rect{1, 2, 3, 4};
        EXPECT_FALSE(ws_->GetWindowRect(hwnd, rect));
        EXPECT_EQ(rect, Rect{});
        Outline(*ws_, hwnd);
        ExpectNoStrayErrors();
        EXPECT_EQ(stderrText.Take(), "");
    }
    EXPECT_EQ(Screen().DifferencesFrom(before), Points{});
    EXPECT_EQ(RootChildren(), childrenBefore) << "an outline window was shown";
}

// Degenerate rectangles on a real context: the pen must not reach beyond the window.
TEST_F(BackendTest, empty_and_inverted_rectangles_draw_nothing) {
    TestWindows windows({"--geometry", "50x40+100+100"});
    const Hwnd top = static_cast<Hwnd>(windows.Id("top"));
    const ScreenPixels before = SettledScreen();
    const std::vector<xcb_window_t> childrenBefore = RootChildren();
    const Hdc dc = ws_->GetWindowDC(top);
    ws_->SetROP2(dc, R2_NOT);
    const Hpen pen = ws_->CreatePen(PS_SOLID, kFramePenWidth, 0);
    ws_->SelectObject(dc, pen);
    ws_->SelectObject(dc, ws_->GetStockObject(NULL_BRUSH));
    for (const Rect& r : {Rect{0, 0, 0, 0}, Rect{0, 0, -5, 10}, Rect{10, 10, 10, 30}, Rect{0, 0, 40, -32768}})
        ws_->Rectangle(dc, r.left, r.top, r.right, r.bottom);
    ws_->ReleaseDC(top, dc);
    ws_->DeleteObject(pen);
    EXPECT_EQ(NewRootChildren(childrenBefore), std::vector<xcb_window_t>{}) << "an outline window was shown";
    EXPECT_EQ(Screen().DifferencesFrom(before), Points{});
}

}  // namespace
}  // namespace winops::x11::testing
