// The overlay's outline on a headless sway, read back in screenshots: exactly the stripes on the
// ring's pixels, every other pixel as it was, and nothing left once it goes, its program killed
// included.
#include <signal.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "overlay_on_sway.h"
#include "winops/wayland/wayland_overlay.h"

namespace fensterlot::testing {
namespace {

// A floating foot away from the output's edges, so that its whole ring shows.
class FloatingView : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SwayRunning());
        ASSERT_TRUE(AwaitNoViews());
        // Floating from its first frame on, rather than floated afterwards (which sway does not
        // always complete before foot has settled its first size).
        for (const char* command : {"floating enable", "resize set 400 300", "move position 100 120"})
            ASSERT_TRUE(SwayCommand(std::string("for_window [title=\"^Umrandet$\"] ") + command));
        foot_.emplace("Umrandet");
        const auto view = AwaitNode([](const nlohmann::json& node) {
            return node.value("name", nlohmann::json()) == "Umrandet" && node["rect"]["x"].get<int>() > 50 &&
                   node["rect"]["width"].get<int>() < 500;
        });
        ASSERT_TRUE(view.has_value()) << AwaitView("Umrandet").value_or(nlohmann::json()).dump();
        outer_ = OuterRect(*view);
        // Out of the screenshots: sway hides the pointer's picture a millisecond after it last moved.
        ASSERT_TRUE(SwayCommand("seat seat0 hide_cursor 1"));
        ASSERT_TRUE(MovePointer(1000, 740));
        // sway shows a new layout once its views have taken it, or after a time limit: until then
        // the screen may still show the views of an earlier test.
        ASSERT_TRUE(WaitFor(
            [&] {
                const auto shot = TakeScreenshot();
                return shot && OnlyBackgroundOutside(*shot, outer_);
            },
            std::chrono::seconds(10)));
        before_ = SettledScreenshot();
        ASSERT_TRUE(before_.has_value());
    }

    std::optional<Foot> foot_;
    ViewRect outer_;
    std::optional<Screenshot> before_;
};

TEST_F(FloatingView, the_outline_shows_exactly_its_stripes_and_goes_without_a_trace) {
    auto overlay = winops::wayland::ConnectOverlay();
    ASSERT_NE(overlay, nullptr);
    // One ring after another in the same place and elsewhere: each shows exactly, whatever the
    // buffers it is drawn into showed before.
    const int w = before_->width, h = before_->height;
    for (const auto& ring : {RingAround(outer_, w, h), RingAround({30, 40, 220, 120}, w, h),
                             RingAround({33, 41, 217, 121}, w, h), RingAround(outer_, w, h),
                             RingAround({600, 500, 300, 200}, w, h)}) {
        overlay->ShowRing(ring);
        const auto shown = AwaitScreen(overlay.get(), WithStripes(*before_, ring));
        ASSERT_TRUE(shown.has_value());
        EXPECT_EQ(DifferingPixels(*shown, WithStripes(*before_, ring)), 0)
            << FirstDifference(*shown, WithStripes(*before_, ring));
    }
    // However many outlines came, the output has two buffers of its size at most.
    EXPECT_LE(overlay->BufferBytes(), 2u * 4 * static_cast<std::size_t>(w * h));

    overlay->ShowRing({});
    const auto gone = AwaitScreen(overlay.get(), *before_);
    ASSERT_TRUE(gone.has_value());
    EXPECT_EQ(DifferingPixels(*gone, *before_), 0) << FirstDifference(*gone, *before_);
    // With nothing to show and no capture, the surfaces and their memory are given back.
    EXPECT_EQ(overlay->BufferBytes(), 0u);
}

TEST_F(FloatingView, a_killed_program_leaves_no_outline_behind) {
    const auto ring = RingAround(outer_, before_->width, before_->height);
    std::vector<std::string> arguments;
    for (const winops::Rect& r : ring)
        for (const int value : {r.left, r.top, r.right, r.bottom}) arguments.push_back(std::to_string(value));
    ChildProgram holder(FENSTERLOT_RING_HOLDER, arguments, SwayEnvironment());
    const auto shown = AwaitScreen(nullptr, WithStripes(*before_, ring));
    ASSERT_TRUE(shown.has_value());
    ASSERT_EQ(DifferingPixels(*shown, WithStripes(*before_, ring)), 0) << FirstDifference(*shown, WithStripes(*before_, ring));

    holder.Signal(SIGKILL);
    ASSERT_TRUE(holder.WaitForEnd(std::chrono::seconds(10)).has_value());
    const auto gone = AwaitScreen(nullptr, *before_);
    ASSERT_TRUE(gone.has_value());
    EXPECT_EQ(DifferingPixels(*gone, *before_), 0) << FirstDifference(*gone, *before_);
}

}  // namespace
}  // namespace fensterlot::testing
