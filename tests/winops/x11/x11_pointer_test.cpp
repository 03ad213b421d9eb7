// The pointer position, the window at a screen point (overlays passed through) and the pointer grab.
#include <gtest/gtest.h>

#include "winops/x11/x11_queries.h"
#include "x_fixture.h"

namespace winops::x11::testing {
namespace {

// One connection moves the pointer and the other reads it. The Sync between them makes sure that
// the move is done before the question arrives.
TEST_F(XQueryTest, pointer_position_is_packed_x_low_y_high) {
    xcb_warp_pointer(maker().get(), XCB_NONE, root(), 0, 0, 0, 0, 123, 45);
    maker().Sync();
    const auto packed = QueryPointer(x());
    ASSERT_TRUE(packed.has_value());
    EXPECT_EQ(*packed, MakePointValue(123, 45));
}

// A top-level with one mapped child and one unmapped child, both at known places inside it.
class WindowAtPoint : public XQueryTest {
protected:
    void SetUp() override {
        XQueryTest::SetUp();
        // A fatal failure in the base SetUp leaves only that method, so it has to be checked here
        // before the connections are used.
        if (HasFatalFailure()) return;
        // In the top-level's coordinates the child spans 20 to 119 across and the hidden one 150
        // to 249. They don't overlap, so a point in one can't hit the other.
        top_ = std::make_unique<MadeWindow>(maker(), root(), 100, 100, 300, 200);
        child_ = std::make_unique<MadeWindow>(maker(), top_->id(), 20, 20, 100, 100);
        hidden_ = std::make_unique<MadeWindow>(maker(), top_->id(), 150, 20, 100, 100);
        // The child is mapped while its parent is still unmapped and so becomes viewable together
        // with it. One wait for the top-level is then enough. The hidden child is never mapped.
        child_->Map();
        top_->MapAndWait();
    }

    // Points are given inside a window and turned into screen coordinates first, so the tests hold
    // wherever the top-level ends up.
    Hwnd At(MadeWindow& window, int x_in, int y_in) {
        auto [sx, sy] = window.ScreenPoint(x_in, y_in);
        return QueryWindowAt(x(), sx, sy);
    }

    // Members are destroyed in reverse order, so both children go before their parent, whose end
    // would take them along on the server.
    std::unique_ptr<MadeWindow> top_, child_, hidden_;
};

// The point (5, 5) of the top-level lies outside the child, which begins at (20, 20).
TEST_F(WindowAtPoint, point_over_a_child_gives_the_child_and_beside_it_the_top_level) {
    EXPECT_EQ(At(*child_, 50, 50), child_->hwnd());
    EXPECT_EQ(At(*top_, 5, 5), top_->hwnd());
}

// The point is (200, 70) in the top-level, where only the unmapped child lies, so the answer falls
// to the top-level behind it.
TEST_F(WindowAtPoint, an_unmapped_child_is_not_found) {
    EXPECT_EQ(At(*hidden_, 50, 50), top_->hwnd());
}

TEST_F(WindowAtPoint, an_overlay_with_an_empty_input_shape_is_passed_through) {
    const xcb_screen_t& screen = *maker().screen();
    MadeWindow overlay(maker(), root(), 0, 0, screen.width_in_pixels, screen.height_in_pixels,
                       XCB_WINDOW_CLASS_INPUT_OUTPUT, true);
    // The shape is emptied before the overlay is mapped, so at no moment does it take the pointer
    // from the windows below.
    overlay.SetEmptyInputShape();
    overlay.MapAndWait();
    EXPECT_EQ(At(*child_, 50, 50), child_->hwnd());
    EXPECT_EQ(At(*top_, 5, 5), top_->hwnd());
}

TEST_F(WindowAtPoint, an_overlay_that_takes_input_is_found) {
    // The same overlay without its input shape is what a click reaches: the control case.
    const xcb_screen_t& screen = *maker().screen();
    MadeWindow overlay(maker(), root(), 0, 0, screen.width_in_pixels, screen.height_in_pixels,
                       XCB_WINDOW_CLASS_INPUT_OUTPUT, true);
    overlay.MapAndWait();
    EXPECT_EQ(At(*child_, 50, 50), overlay.hwnd());
}

// Valid coordinates run from 0 to width - 1 and height - 1. Each line leaves that range by one
// pixel at one edge, keeping the other coordinate valid, and gets 0 rather than the root.
TEST_F(WindowAtPoint, a_point_off_the_screen_gives_no_window) {
    const xcb_screen_t& screen = *maker().screen();
    EXPECT_EQ(QueryWindowAt(x(), -1, 10), 0);
    EXPECT_EQ(QueryWindowAt(x(), 10, -1), 0);
    EXPECT_EQ(QueryWindowAt(x(), screen.width_in_pixels, 10), 0);
    EXPECT_EQ(QueryWindowAt(x(), 10, screen.height_in_pixels), 0);
}

// The last pixel of the screen is still a valid point. It lies clear of the top-level, which was
// asked for at 100 to 399 by 100 to 299, on any larger screen.
TEST_F(WindowAtPoint, a_point_over_no_window_gives_the_root) {
    const xcb_screen_t& screen = *maker().screen();
    EXPECT_EQ(QueryWindowAt(x(), screen.width_in_pixels - 1, screen.height_in_pixels - 1), static_cast<Hwnd>(root()));
}

class PointerGrab : public XQueryTest {
protected:
    // The status of a grab by another client, which is given back at once when granted.
    std::uint8_t OtherClientGrab(MadeWindow& window) {
        auto* reply = xcb_grab_pointer_reply(
            maker().get(),
            xcb_grab_pointer(maker().get(), 0, window.id(), XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC,
                             XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
            nullptr);
        // Without a reply the status is 0xFF, which is neither of the values the tests expect, so
        // a failed request can't pass for a granted or a refused grab.
        const std::uint8_t status = reply ? reply->status : std::uint8_t{0xFF};
        std::free(reply);
        if (status == XCB_GRAB_STATUS_SUCCESS) {
            xcb_ungrab_pointer(maker().get(), XCB_CURRENT_TIME);
            maker().Sync();
        }
        return status;
    }
};

TEST_F(PointerGrab, grab_holds_the_pointer_until_ungrabbed) {
    MadeWindow window(maker(), root(), 0, 0, 50, 50, XCB_WINDOW_CLASS_INPUT_OUTPUT, true);
    // The server grants a grab only on a viewable window, so the window must be on the screen
    // first.
    window.MapAndWait();
    ASSERT_TRUE(GrabPointer(x(), window.hwnd()));
    EXPECT_EQ(OtherClientGrab(window), XCB_GRAB_STATUS_ALREADY_GRABBED);
    UngrabPointer(x());
    // The ungrab has no reply. Without the Sync the other client's request could overtake it and
    // still be refused.
    x().Sync();
    EXPECT_EQ(OtherClientGrab(window), XCB_GRAB_STATUS_SUCCESS);
}

// The two failures reach the client differently: for the unmapped window the server replies with a
// status other than success, for the destroyed one it sends an error. Both must become false, and
// the error must not stay behind in the event queue.
TEST_F(PointerGrab, grab_fails_for_an_unmapped_or_gone_window) {
    MadeWindow window(maker(), root(), 0, 0, 50, 50);
    EXPECT_FALSE(GrabPointer(x(), window.hwnd()));
    const Hwnd gone = window.hwnd();
    window.Destroy();
    EXPECT_FALSE(GrabPointer(x(), gone));
    ExpectNoStrayErrors();
}

}  // namespace
}  // namespace winops::x11::testing
