// The frame a window manager will put around a window, asked for before any window is shown.
#pragma once

#include <QMargins>

#include <cstdint>

struct xcb_connection_t;

namespace forms::qt {

// Asks the running window manager, through _NET_REQUEST_FRAME_EXTENTS on a window that is never
// shown, what frame it gives a window. The request goes again while it is unanswered, so a slow
// manager may still be handling an earlier one after the answer has come: the window and its
// connection stay until the probe goes, so that no late request can reach another program's
// window that has been given the same id meanwhile.
class FrameProbe {
public:
    FrameProbe() = default;
    ~FrameProbe();
    FrameProbe(const FrameProbe&) = delete;
    FrameProbe& operator=(const FrameProbe&) = delete;

    // The frame in device pixels; none (all zero) where no window manager runs, where it does not
    // answer within a moment, or off X11.
    QMargins Ask();

private:
    xcb_connection_t* connection_ = nullptr;
    std::uint32_t window_ = 0;
};

}  // namespace forms::qt
