// What the overlay's tests on a headless sway share: its events served while waiting, screenshots
// awaited, the stripes the outline should show, and the focused view.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "helper/sway_session.h"
#include "winops/records.h"
#include "winops/sway/sway_overlay.h"

namespace fensterlot::testing {

// What the overlay passes on, kept: moves and releases in screen coordinates.
using Point = std::pair<int, int>;
struct Recorder : winops::sway::OverlayInput {
    std::vector<Point> moves;
    std::vector<Point> releases;
    void PointerMoved(int x, int y) override { moves.emplace_back(x, y); }
    void PointerReleased(int x, int y) override { releases.emplace_back(x, y); }
};

// Serves the overlay's events (poll on its descriptor, then Dispatch) until `done` holds; false if
// it does not within `limit` or the connection fails.
bool ServeUntil(winops::sway::Overlay& overlay, const std::function<bool()>& done,
                std::chrono::milliseconds limit = std::chrono::seconds(10));

// Takes screenshots, serving the overlay's events in between, until one equals `expected`; gives
// the last one taken (the pixels differ where it never came).
std::optional<Screenshot> AwaitScreen(winops::sway::Overlay* overlay, const Screenshot& expected,
                                      std::chrono::milliseconds limit = std::chrono::seconds(10));

// `before` with the outline's stripes on every pixel of `rects`: white where (x + y) mod 8 < 4,
// black elsewhere.
Screenshot WithStripes(Screenshot before, const std::vector<winops::Rect>& rects);
// Whether every pixel outside `view` shows the output's background colour (scripts/with-sway).
bool OnlyBackgroundOutside(const Screenshot& shot, const ViewRect& view);
// Whether the pixels of `rects` show the outline's stripes (whatever the others show).
bool ShowsStripes(const Screenshot& shot, const std::vector<winops::Rect>& rects);
// Where they first differ and how, for a failure's message.
std::string FirstDifference(const Screenshot& shown, const Screenshot& expected);

// The ring a 3-pixel pen draws along a view's outer rectangle, cut to the output's size.
std::vector<winops::Rect> RingAround(const ViewRect& outer, int outputWidth, int outputHeight);

// The name of the view that has the focus, empty if none.
std::string FocusedView();
// Waits until sway shows no view any more (those of an earlier test have gone); false if some stay.
bool AwaitNoViews();
// Waits until the view of that name has the focus.
bool AwaitFocus(const std::string& name);

}  // namespace fensterlot::testing
