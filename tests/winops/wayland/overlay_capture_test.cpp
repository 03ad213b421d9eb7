// The overlay's capture on a headless sway: every move and release over other windows comes to the
// overlay in screen coordinates and the click reaches nobody else; without a capture, clicks go
// through, the outline's pixels included.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "overlay_on_sway.h"
#include "winops/wayland/wayland_overlay.h"

namespace fensterlot::testing {
namespace {

bool Click() { return PressButton() && ReleaseButton(); }

// Two foot terminals side by side; the second has the focus, and a click on the first would take it.
class TwoViews : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SwayRunning());
        ASSERT_TRUE(AwaitNoViews());
        first_.emplace("Darunter eins");
        second_.emplace("Darunter zwei");
        ASSERT_TRUE(first_->AwaitView().has_value());
        ASSERT_TRUE(second_->AwaitView().has_value());
        ASSERT_TRUE(SwayCommand("[title=\"Darunter zwei\"] focus"));
        ASSERT_TRUE(AwaitFocus("Darunter zwei"));
        under_ = OuterRect(*first_->AwaitView());
        ASSERT_GT(under_.width, 100);
        overlay_ = winops::wayland::ConnectOverlay();
        ASSERT_NE(overlay_, nullptr);
    }

    std::optional<Foot> first_;
    std::optional<Foot> second_;
    ViewRect under_;
    std::unique_ptr<winops::wayland::WaylandOverlay> overlay_;
};

TEST_F(TwoViews, a_capture_takes_every_move_and_the_click_and_then_lets_go) {
    const Point start{3, 3};
    ASSERT_TRUE(MovePointer(start.first, start.second));
    Recorder input;
    ASSERT_TRUE(overlay_->BeginCapture(input));
    // The pointer is over the overlay from the moment it is there, before it moves.
    ASSERT_TRUE(ServeUntil(*overlay_, [&] { return !input.moves.empty(); }));
    EXPECT_EQ(input.moves, std::vector<Point>{start});
    input.moves.clear();
    const Point middle{under_.x + under_.width / 2, under_.y + under_.height / 2};
    // Over either view, the title bars and the output's corners.
    for (const Point& p : std::vector<Point>{middle, {0, 0}, {1023, 767}, {700, 123}, {under_.x + 10, under_.y + 5},
                                             {1, 766}, middle}) {
        SCOPED_TRACE(::testing::Message() << "at " << p.first << "," << p.second);
        ASSERT_TRUE(MovePointer(p.first, p.second));
        ASSERT_TRUE(ServeUntil(*overlay_, [&] { return !input.moves.empty() && input.moves.back() == p; }));
        for (const Point& m : input.moves) EXPECT_EQ(m, p);
        input.moves.clear();
    }

    ASSERT_TRUE(Click());
    ASSERT_TRUE(ServeUntil(*overlay_, [&] { return !input.releases.empty(); }));
    // A move after the click: once it has come, so has everything the click caused.
    ASSERT_TRUE(MovePointer(5, 5));
    ASSERT_TRUE(ServeUntil(*overlay_, [&] { return !input.moves.empty() && input.moves.back() == Point{5, 5}; }));
    EXPECT_EQ(input.releases, std::vector<Point>{middle});
    EXPECT_EQ(FocusedView(), "Darunter zwei");

    overlay_->EndCapture();
    input = {};
    ASSERT_TRUE(MovePointer(middle.first, middle.second));
    ASSERT_TRUE(Click());
    EXPECT_TRUE(AwaitFocus("Darunter eins"));
    EXPECT_TRUE(overlay_->Dispatch());
    EXPECT_TRUE(input.moves.empty());
    EXPECT_TRUE(input.releases.empty());
}

TEST_F(TwoViews, the_outline_alone_lets_clicks_through) {
    const auto ring = RingAround(under_, 1024, 768);
    overlay_->ShowRing(ring);
    // The outline is there (its pixels alone are compared: sway may still be repainting the views
    // for the focus it gave).
    EXPECT_TRUE(WaitFor([&] {
        const auto shot = TakeScreenshot();
        return shot && ShowsStripes(*shot, ring);
    }));
    // On a pixel of the outline, inside the view beneath.
    ASSERT_TRUE(MovePointer(under_.x + 1, under_.y + under_.height / 2));
    ASSERT_TRUE(Click());
    EXPECT_TRUE(AwaitFocus("Darunter eins"));
    EXPECT_TRUE(overlay_->Dispatch());
}

}  // namespace
}  // namespace fensterlot::testing
