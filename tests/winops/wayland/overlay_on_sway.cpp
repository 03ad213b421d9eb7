// What the overlay's tests on a headless sway share: its events served while waiting, screenshots
// awaited, the stripes the outline should show, and the focused view.
#include "overlay_on_sway.h"

#include <poll.h>

#include <cstdio>

#include "winops/frame_ring.h"

namespace fensterlot::testing {

// Repeats a check until it holds or a deadline passes, so a test waits no longer than it must. A
// failed Dispatch ends ServeUntil at once, while AwaitScreen ignores that result and keeps taking
// pictures. WithStripes paints the picture that AwaitScreen is given to wait for and that
// ShowsStripes compares with. The focus and view helpers read sway's tree instead and need no
// overlay.
bool ServeUntil(winops::sway::Overlay& overlay, const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() >= end) return false;
        pollfd readable{overlay.FileDescriptor(), POLLIN, 0};
        // Returns after 10 ms even without an event, so that done() and the deadline are checked
        // again; Dispatch runs either way.
        poll(&readable, 1, 10);
        if (!overlay.Dispatch()) return false;
    }
    return true;
}

// Takes at least one screenshot, even with a limit of zero. The overlay may be null, as when
// another process holds the outline. An empty result means the last screenshot failed.
std::optional<Screenshot> AwaitScreen(winops::sway::Overlay* overlay, const Screenshot& expected,
                                      std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    std::optional<Screenshot> shot;
    do {
        if (overlay) overlay->Dispatch();
        shot = TakeScreenshot();
        if (shot && shot->width == expected.width && shot->height == expected.height &&
            shot->pixels == expected.pixels)
            return shot;
    } while (Clock::now() < end);
    return shot;
}

// The rectangles must lie within the picture, as nothing is clipped here. At y = 5, x = 1022 gives
// 1027 mod 8 = 3, white, and x = 1023 gives 4, black.
Screenshot WithStripes(Screenshot before, const std::vector<winops::Rect>& rects) {
    for (const winops::Rect& r : rects)
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                before.pixels[static_cast<std::size_t>(y) * before.width + x] = (x + y) % 8 < 4 ? 0xFFFFFF : 0x000000;
    return before;
}

bool OnlyBackgroundOutside(const Screenshot& shot, const ViewRect& view) {
    constexpr std::uint32_t kBackground = 0x3b6e8f;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (!view.Contains(x, y) && shot.At(x, y) != kBackground) return false;
    return true;
}

bool ShowsStripes(const Screenshot& shot, const std::vector<winops::Rect>& rects) {
    // Painting the stripes over a copy changes nothing exactly when they already show, so an empty
    // list gives true.
    const Screenshot striped = WithStripes(shot, rects);
    return striped.pixels == shot.pixels;
}

std::string FirstDifference(const Screenshot& shown, const Screenshot& expected) {
    if (shown.width != expected.width || shown.height != expected.height) return "the sizes differ";
    for (std::size_t i = 0; i < shown.pixels.size(); ++i)
        if (shown.pixels[i] != expected.pixels[i]) {
            char text[96];
            std::snprintf(text, sizeof text, "at %zu,%zu: %06x where %06x was expected", i % shown.width,
                          i / shown.width, shown.pixels[i], expected.pixels[i]);
            return text;
        }
    return "none";
}

std::vector<winops::Rect> RingAround(const ViewRect& outer, int outputWidth, int outputHeight) {
    return winops::FrameRing(outer.x, outer.y, outer.x + outer.width, outer.y + outer.height, 3, outputWidth,
                             outputHeight);
}

std::string FocusedView() {
    std::string name;
    ForEachNode(SwayTree(), [&](const nlohmann::json& node, int) {
        // sway can focus a workspace too; asking for a pid leaves it out.
        if (node.value("focused", false) && node.contains("pid")) name = node.value("name", "");
    });
    return name;
}

bool AwaitNoViews() {
    return WaitFor(
        [] {
            bool any = false;
            ForEachNode(SwayTree(), [&](const nlohmann::json& node, int) { any = any || node.contains("pid"); });
            return !any;
        },
        std::chrono::seconds(10));
}

bool AwaitFocus(const std::string& name) {
    // With a null json as default, a missing or null name simply compares unequal.
    return AwaitNode([&](const nlohmann::json& node) {
               return node.value("focused", false) && node.value("name", nlohmann::json()) == name;
           }).has_value();
}

}  // namespace fensterlot::testing
