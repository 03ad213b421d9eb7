// The device contexts and pens a backend hands out: handles that never meet, contexts given back only by their window, the one stock brush.
#include "winops/drawing_objects.h"

#include <gtest/gtest.h>

#include <set>

namespace winops {
namespace {

// Checks the handles, selections and lifetimes that DrawingObjects keeps for device contexts, pens
// and the stock brush. Each test builds its own DrawingObjects, so no handle carries over from one
// test to the next.
TEST(DrawingObjects, contexts_and_pens_have_handles_of_their_own) {
    DrawingObjects objects;
    std::set<Hgdiobj> handles;
    for (int i = 0; i < 3; ++i) {
        handles.insert(objects.GetWindowDC(7));
        handles.insert(objects.CreatePen(PS_SOLID, 3, 0));
    }
    // Three contexts for the same window and three pens with the same arguments must give six
    // entries, so equal requests never share a handle.
    EXPECT_EQ(handles.size(), 6u);
    EXPECT_EQ(handles.count(0), 0u);
    EXPECT_EQ(handles.count(objects.GetStockObject(NULL_BRUSH)), 0u);
}

TEST(DrawingObjects, context_keeps_its_mode_pen_and_brush_until_released_by_its_window) {
    DrawingObjects objects;
    const Hdc dc = objects.GetWindowDC(7);
    EXPECT_EQ(objects.SetROP2(dc, R2_NOT), R2_COPYPEN);
    const Hpen pen = objects.CreatePen(PS_SOLID, 5, 0);
    // SelectObject returns what was selected before, and a new context holds neither pen nor
    // brush, hence 0 both times.
    EXPECT_EQ(objects.SelectObject(dc, pen), 0);
    EXPECT_EQ(objects.SelectObject(dc, objects.GetStockObject(NULL_BRUSH)), 0);
    const DrawingObjects::Context* context = objects.Find(dc);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->hwnd, 7);
    EXPECT_EQ(context->mode, R2_NOT);
    EXPECT_EQ(context->brush, objects.GetStockObject(NULL_BRUSH));
    EXPECT_EQ(objects.PenWidth(*context), 5);
    // The refused release must leave the context alive, or the release by window 7 on the next
    // line would fail.
    EXPECT_EQ(objects.ReleaseDC(8, dc), 0);  // another window's
    EXPECT_EQ(objects.ReleaseDC(7, dc), 1);
    EXPECT_EQ(objects.Find(dc), nullptr);
    EXPECT_EQ(objects.ReleaseDC(7, dc), 0);
}

TEST(DrawingObjects, only_solid_pens_and_the_hollow_brush_exist) {
    DrawingObjects objects;
    EXPECT_EQ(objects.CreatePen(PS_SOLID + 1, 3, 0), 0);
    EXPECT_EQ(objects.GetStockObject(NULL_BRUSH + 1), 0);
    const Hpen thin = objects.CreatePen(PS_SOLID, 0, 0);
    const Hdc dc = objects.GetWindowDC(0);
    objects.SelectObject(dc, thin);
    // A pen asked for with width 0 counts as one pixel wide.
    EXPECT_EQ(objects.PenWidth(*objects.Find(dc)), 1);
    EXPECT_TRUE(objects.DeleteObject(thin));
    EXPECT_FALSE(objects.DeleteObject(thin));
    // The stock brush is never freed.
    EXPECT_TRUE(objects.DeleteObject(objects.GetStockObject(NULL_BRUSH)));
    EXPECT_NE(objects.GetStockObject(NULL_BRUSH), 0);
}

}  // namespace
}  // namespace winops
