// The overlay over two outputs on a headless sway, the second one plugged in while a capture
// holds: moves over either come in the layout's coordinates, and the outline runs across both.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "overlay_on_sway.h"
#include "winops/wayland/wayland_overlay.h"

namespace fensterlot::testing {
namespace {

// Whether sway lays the output out at that rectangle.
bool OutputAt(const std::string& name, const ViewRect& place) {
    const auto text = CommandOutput({"swaymsg", "-r", "-t", "get_outputs"});
    if (!text) return false;
    for (const auto& output : nlohmann::json::parse(*text, nullptr, false)) {
        if (output.value("name", "") != name) continue;
        const auto& r = output["rect"];
        return r["x"] == place.x && r["y"] == place.y && r["width"] == place.width && r["height"] == place.height;
    }
    return false;
}

TEST(TwoOutputs, a_new_output_is_captured_in_layout_coordinates_and_the_outline_runs_across_both) {
    ASSERT_TRUE(SwayRunning());
    auto overlay = winops::wayland::ConnectOverlay();
    ASSERT_NE(overlay, nullptr);
    Recorder input;
    ASSERT_TRUE(MovePointer(500, 300));
    ASSERT_TRUE(overlay->BeginCapture(input));

    // Right of the first output and lower down, plugged in now.
    const ViewRect second{1024, 96, 640, 480};
    ASSERT_TRUE(SwayCommand("create_output"));
    ASSERT_TRUE(SwayCommand("output HEADLESS-2 mode 640x480 position 1024 96"));
    ASSERT_TRUE(ServeUntil(*overlay, [&] { return OutputAt("HEADLESS-2", second); }));

    for (const Point& p : std::vector<Point>{{1030, 100}, {1663, 575}, {1344, 336}, {200, 700}, {1023, 0}, {1024, 96}}) {
        SCOPED_TRACE(::testing::Message() << "at " << p.first << "," << p.second);
        input.moves.clear();
        ASSERT_TRUE(MovePointer(p.first, p.second));
        // The new output's place may come a little after its surface: the move that counts is the last.
        ASSERT_TRUE(ServeUntil(*overlay, [&] { return !input.moves.empty() && input.moves.back() == p; }));
    }
    ASSERT_TRUE(MovePointer(1400, 200));
    ASSERT_TRUE(PressButton() && ReleaseButton());
    ASSERT_TRUE(ServeUntil(*overlay, [&] { return !input.releases.empty(); }));
    EXPECT_EQ(input.releases, (std::vector<Point>{{1400, 200}}));
    overlay->EndCapture();

    // The screenshot covers the layout from 0,0: both outputs, side by side.
    ASSERT_TRUE(SwayCommand("seat seat0 hide_cursor 1"));
    ASSERT_TRUE(MovePointer(10, 10));
    const auto before = SettledScreenshot();
    ASSERT_TRUE(before.has_value());
    ASSERT_EQ(before->width, 1664);
    const auto ring = RingAround({900, 200, 400, 200}, before->width, before->height);
    overlay->ShowRing(ring);
    const auto shown = AwaitScreen(overlay.get(), WithStripes(*before, ring));
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(DifferingPixels(*shown, WithStripes(*before, ring)), 0) << FirstDifference(*shown, WithStripes(*before, ring));

    // The second output moves while the outline shows, and back: its part follows each time, on
    // the same pixels of the layout.
    for (const ViewRect& place : {ViewRect{1024, 150, 640, 480}, second}) {
        SCOPED_TRACE(::testing::Message() << "second output at " << place.x << "," << place.y);
        ASSERT_TRUE(SwayCommand("output HEADLESS-2 position " + std::to_string(place.x) + " " + std::to_string(place.y)));
        ASSERT_TRUE(ServeUntil(*overlay, [&] { return OutputAt("HEADLESS-2", place); }));
        EXPECT_TRUE(ServeUntil(*overlay, [&] {
            const auto shot = TakeScreenshot();
            return shot && ShowsStripes(*shot, ring);
        }));
    }

    overlay->ShowRing({});
    const auto gone = AwaitScreen(overlay.get(), *before);
    ASSERT_TRUE(gone.has_value());
    EXPECT_EQ(DifferingPixels(*gone, *before), 0) << FirstDifference(*gone, *before);
}

}  // namespace
}  // namespace fensterlot::testing
