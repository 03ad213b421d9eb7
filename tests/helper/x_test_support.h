// Test-side support: windows of a helper process, waiting for managers, and screen pixels read back.
#pragma once

#include <sys/types.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "helper/edge_pixels.h"

namespace fensterlot::testing {

// Runs fensterlot-window-maker with the given arguments and holds its windows: the constructor
// returns once the helper has printed "ready" (throws std::runtime_error if it never does); the
// destructor ends the helper and waits for it.
class TestWindows {
public:
    explicit TestWindows(const std::vector<std::string>& arguments = {});
    // The same, with the helper started from `program` (a link to it or a copy, under another name).
    TestWindows(const std::string& program, const std::vector<std::string>& arguments);
    TestWindows(const TestWindows&) = delete;
    TestWindows& operator=(const TestWindows&) = delete;
    ~TestWindows();

    // The id printed for `name` ("top", "child0", "deep0", ...); throws std::out_of_range if none.
    xcb_window_t Id(const std::string& name) const;
    bool Has(const std::string& name) const { return windows_.count(name) != 0; }
    const std::map<std::string, xcb_window_t>& Windows() const { return windows_; }
    // Every line before "ready", as printed ("wide 500" among them).
    const std::vector<std::string>& Lines() const { return lines_; }
    pid_t Pid() const { return pid_; }

    // Ends the helper now and waits until the server has destroyed its windows (at most 10 s).
    void Stop();

private:
    void Reap();

    pid_t pid_ = -1;
    int stdinFd_ = -1;
    int stdoutFd_ = -1;
    std::map<std::string, xcb_window_t> windows_;
    std::vector<std::string> lines_;
};

// When FENSTERLOT_TEST_WM names a window manager, waits until one has announced itself
// (_NET_SUPPORTING_WM_CHECK on the root, naming an existing window); true at once when none is
// asked for. False if none came within `seconds`.
bool WaitForWindowManager(double seconds = 20);

// When FENSTERLOT_TEST_COMPOSITOR names a compositing manager, waits until the _NET_WM_CM_S0
// selection has an owner; true at once when none is asked for.
bool WaitForCompositor(double seconds = 20);

// Whether a window of that id exists on the server of `c` now.
bool WindowExists(xcb_connection_t* c, xcb_window_t window);

// A rectangle of the screen as the server holds it (get_image of the root, ZPixmap), one value a
// pixel. Parts outside the screen are left out.
class ScreenPixels {
public:
    static ScreenPixels Grab(xcb_connection_t* c, int x, int y, int width, int height);
    static ScreenPixels GrabScreen(xcb_connection_t* c);

    int x() const { return x_; }
    int y() const { return y_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The pixel at screen point (sx, sy), which must lie in the rectangle.
    std::uint32_t At(int sx, int sy) const;
    bool Contains(int sx, int sy) const { return sx >= x_ && sy >= y_ && sx < x_ + width_ && sy < y_ + height_; }

    using Point = Pixel;
    // The screen points where two grabs of the same rectangle differ.
    std::vector<Point> DifferencesFrom(const ScreenPixels& other) const;

    friend bool operator==(const ScreenPixels&, const ScreenPixels&) = default;

private:
    int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

}  // namespace fensterlot::testing
