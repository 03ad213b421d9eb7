// The windows of ours that show one window's outline on X11: click-through rectangles above everything.
#pragma once

#include <xcb/xcb.h>

#include <vector>

#include "winops/records.h"
#include "winops/x11/x11_connection.h"

namespace winops::x11 {

// One outline on the screen: a plain rectangular window of ours for each rectangle given (screen
// coordinates, never overlapping), override-redirect, without border, with an empty input shape so
// that the pointer passes through, mapped on top of the root's children. Plain rectangles rather
// than one shaped window: a shaped override-redirect window shows as a black block over its whole
// rectangle under rootless Xwayland.
//
// kInverted: each window's background is the inverted copy of the screen pixels it covers, copied
// on the server (the root with IncludeInferiors, GXcopyInverted, into a pixmap), so that it looks
// exactly like those pixels inverted. kStriped: black and white stripes, for a screen that a
// compositing manager paints, where the root's pixels are not what the user sees.
//
// Nothing is waited for: the requests are flushed, not checked. The windows are destroyed with the
// object (the server then exposes what lies beneath, which repaints itself), and by the server
// when the connection ends, however the program ends.
class RingWindows {
public:
    enum class Look { kInverted, kStriped };

    RingWindows(X11Connection& x, const std::vector<Rect>& rects, Look look);
    RingWindows(const RingWindows&) = delete;
    RingWindows& operator=(const RingWindows&) = delete;
    ~RingWindows();

    bool Holds(xcb_window_t window) const;

private:
    X11Connection& x_;
    std::vector<xcb_window_t> windows_;
};

}  // namespace winops::x11
