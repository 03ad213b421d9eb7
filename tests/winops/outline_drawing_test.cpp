// The outline's contract, kept once for every backend: the toggle by window, what a context asks of its window, and when a shown outline is outdated.
#include "winops/outline_drawing.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "helper/edge_pixels.h"

namespace winops {
namespace {

using fensterlot::testing::Covered;
using fensterlot::testing::EdgeBand;

// A backend whose windows are a table: it counts the surveys and records the rings it is asked
// to show and to take away.
class TableOutline final : public OutlineDrawing {
public:
    using OutlineDrawing::Surface;

    // What a survey finds, by window. Tests change or erase entries to play a window that moved,
    // got covered or vanished.
    std::map<Hwnd, Surface> windows;
    // The answer to SurveysFreely; with false, OutlineOutdated must say false whatever the table
    // holds.
    bool freely = true;
    bool canShow = true;
    // Counts every survey, also one for an unknown handle, so tests can prove that a step asked
    // nothing of the window.
    int surveys = 0;
    std::map<Hwnd, std::vector<Rect>> rings;  // shown now, by window
    int hides = 0;

private:
    void Survey(Hwnd hwnd, Surface& surface) override {
        ++surveys;
        // For an unknown handle the surface stays as the caller passed it, which is how a vanished
        // window looks to the code under test.
        if (const auto window = windows.find(hwnd); window != windows.end()) surface = window->second;
    }
    bool SurveysFreely() const override { return freely; }
    bool CanShow() const override { return canShow; }
    void ShowRing(Hwnd hwnd, const std::vector<Rect>& ring, bool) override {
        // A window has at most one ring at a time. The entry counts even when its ring is an empty
        // list.
        EXPECT_FALSE(rings.count(hwnd)) << "shown twice: " << hwnd;
        rings[hwnd] = ring;
    }
    void HideRing(Hwnd hwnd) override {
        // erase returns how many entries it removed, so 0 exposes a HideRing without a ShowRing
        // before it.
        EXPECT_EQ(rings.erase(hwnd), 1u) << "taken away unshown: " << hwnd;
        ++hides;
    }
};

constexpr int kPen = 3;

// A window of `outer` that shows whole.
TableOutline::Surface Window(const Rect& outer) { return {outer, ScreenRegion(outer), false}; }

// Rectangle over the whole window through a new context, as the main window draws it.
bool Toggle(OutlineDrawing& drawing, Hwnd hwnd, const Rect& rect, int mode = R2_NOT) {
    const Hdc dc = drawing.GetWindowDC(hwnd);
    drawing.SetROP2(dc, mode);
    const Hpen pen = drawing.CreatePen(PS_SOLID, kPen, 0);
    drawing.SelectObject(dc, pen);
    drawing.SelectObject(dc, drawing.GetStockObject(NULL_BRUSH));
    // Coordinates count from the window's own corner, not the screen's: an outer of {100, 50, 300,
    // 150} is drawn as 0, 0, 200, 100.
    const bool drawn = drawing.Rectangle(dc, 0, 0, rect.right - rect.left, rect.bottom - rect.top);
    // The context goes before the pen, since GDI's rule is not to delete a pen that is still
    // selected into a context.
    drawing.ReleaseDC(hwnd, dc);
    drawing.DeleteObject(pen);
    return drawn;
}

TEST(OutlineDrawing, the_second_rectangle_takes_the_outline_away_asking_nothing_whatever_became_of_the_window) {
    const Rect outer{100, 50, 300, 150};
    for (const bool gone : {false, true}) {
        SCOPED_TRACE(gone ? "window gone" : "window unchanged");
        TableOutline drawing;
        drawing.windows[7] = Window(outer);
        ASSERT_TRUE(Toggle(drawing, 7, outer));
        ASSERT_EQ(drawing.rings.count(7), 1u);
        EXPECT_EQ(Covered(drawing.rings[7]), EdgeBand(outer, kPen));
        EXPECT_EQ(drawing.Outlined(), std::vector<Hwnd>{7});
        EXPECT_EQ(drawing.surveys, 1);
        // From here a survey would find nothing, yet the second call must still take the ring
        // away.
        if (gone) drawing.windows.erase(7);
        ASSERT_TRUE(Toggle(drawing, 7, outer));
        EXPECT_TRUE(drawing.rings.empty());
        EXPECT_EQ(drawing.hides, 1);
        EXPECT_EQ(drawing.surveys, 1) << "taking the outline away asked of the window";
        EXPECT_FALSE(drawing.Outlining());
    }
}

// A context obtained while the outline showed, and drawn on once another took it away, learns
// then what it draws on.
TEST(OutlineDrawing, a_context_got_while_the_outline_showed_surveys_when_it_draws) {
    const Rect outer{0, 0, 40, 30};
    TableOutline drawing;
    drawing.windows[7] = Window(outer);
    ASSERT_TRUE(Toggle(drawing, 7, outer));
    // The outline shows at this point, so getting the context costs no survey and the count stays
    // at 1.
    const Hdc late = drawing.GetWindowDC(7);
    drawing.SetROP2(late, R2_NOT);
    EXPECT_EQ(drawing.surveys, 1);
    // This takes the ring away through another context, so the Rectangle on `late` that follows
    // has to show a new one, and needs the second survey for it.
    ASSERT_TRUE(Toggle(drawing, 7, outer));
    ASSERT_TRUE(drawing.Rectangle(late, 0, 0, 40, 30));
    EXPECT_EQ(drawing.surveys, 2);
    ASSERT_EQ(drawing.rings.count(7), 1u);
    EXPECT_EQ(Covered(drawing.rings[7]), EdgeBand(outer, 1)) << "no pen selected: 1 pixel";
    drawing.ReleaseDC(7, late);
}

TEST(OutlineDrawing, only_inverting_drawing_on_a_live_context_where_something_can_show_draws) {
    const Rect outer{0, 0, 40, 30};
    struct Case {
        const char* name;
        std::function<bool(TableOutline&)> draw;
        bool drawn;
        bool shown;
    };
    // `drawn` is what Rectangle returns and `shown` whether an outline is kept afterwards. The
    // first three cases are refused with false. The last three report success although there is
    // nothing to outline: handle 0, window 8, which is not in the table, and a rectangle without
    // area.
    const std::vector<Case> cases{
        {"copy_pen", [&](TableOutline& d) { return Toggle(d, 7, outer, R2_COPYPEN); }, false, false},
        {"no_overlay",
         [&](TableOutline& d) {
             d.canShow = false;
             return Toggle(d, 7, outer);
         },
         false, false},
        {"released_context",
         [](TableOutline& d) {
             // The context is set to inverting before its release, so the refusal comes from the
             // release and not from the mode.
             const Hdc dc = d.GetWindowDC(7);
             d.SetROP2(dc, R2_NOT);
             d.ReleaseDC(7, dc);
             return d.Rectangle(dc, 0, 0, 40, 30);
         },
         false, false},
        {"handle_0", [&](TableOutline& d) { return Toggle(d, 0, outer); }, true, false},
        {"gone_window", [&](TableOutline& d) { return Toggle(d, 8, outer); }, true, false},
        {"empty_rectangle", [](TableOutline& d) { return Toggle(d, 7, Rect{}); }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableOutline drawing;
        drawing.windows[7] = Window(outer);
        EXPECT_EQ(c.draw(drawing), c.drawn);
        EXPECT_EQ(drawing.Outlining(), c.shown);
        EXPECT_TRUE(drawing.rings.empty());
    }
}

// An outline kept where nothing of it shows, so that the next call takes it away and shows nothing.
TEST(OutlineDrawing, a_hidden_window_keeps_an_empty_outline_for_the_second_call) {
    const Rect outer{0, 0, 40, 30};
    TableOutline drawing;
    // The window has its place and size, but its visible region is empty.
    drawing.windows[7] = {outer, ScreenRegion{}, false};
    ASSERT_TRUE(Toggle(drawing, 7, outer));
    ASSERT_EQ(drawing.rings.count(7), 1u);
    EXPECT_TRUE(drawing.rings[7].empty());
    ASSERT_TRUE(Toggle(drawing, 7, outer));
    // The empty ring is taken away like any other, so ShowRing and HideRing stay paired.
    EXPECT_EQ(drawing.hides, 1);
}

TEST(OutlineDrawing, a_shown_outline_is_outdated_once_drawing_it_again_would_show_another) {
    const Rect outer{100, 100, 300, 200};
    struct Case {
        const char* name;
        std::function<void(TableOutline::Surface&)> change;
        bool outdated;
    };
    // Each change is made after the ring was drawn. With outer {100, 100, 300, 200} and a pen of
    // 3, the ring lies outside {103, 103, 297, 197}. Subtracting {250, 150, 400, 300} cuts its
    // lower right corner, so it is outdated; subtracting {150, 130, 250, 170} leaves it whole, so
    // it is not.
    const std::vector<Case> cases{
        {"unchanged", [](auto&) {}, false},
        {"moved", [](auto& s) { s = Window({130, 110, 330, 210}); }, true},
        {"resized", [](auto& s) { s = Window({100, 100, 300, 250}); }, true},
        {"covered_over_its_edge", [](auto& s) { s.visible.Subtract(Rect{250, 150, 400, 300}); }, true},
        {"covered_inside_clear_of_the_ring", [](auto& s) { s.visible.Subtract(Rect{150, 130, 250, 170}); }, false},
        {"striped_now", [](auto& s) { s.striped = true; }, true},
        {"gone", [](auto& s) { s = {}; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableOutline drawing;
        drawing.windows[7] = Window(outer);
        EXPECT_FALSE(drawing.OutlineOutdated(7)) << "no outline shown yet";
        ASSERT_TRUE(Toggle(drawing, 7, outer));
        // Only the table changes and the drawing is not told, so OutlineOutdated has to survey
        // again to notice.
        c.change(drawing.windows[7]);
        EXPECT_EQ(drawing.OutlineOutdated(7), c.outdated);
        drawing.freely = false;
        EXPECT_FALSE(drawing.OutlineOutdated(7)) << "where a survey costs, nothing is asked";
        // This call takes the ring away even where the window has changed. Surveys are free again
        // afterwards, so the last false can only come from there being no outline.
        ASSERT_TRUE(Toggle(drawing, 7, outer));
        drawing.freely = true;
        EXPECT_FALSE(drawing.OutlineOutdated(7)) << "an outline taken away is no outline";
    }
}

}  // namespace
}  // namespace winops
