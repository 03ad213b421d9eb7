// The frame a window manager will put around a window, asked for before any window is shown.
#pragma once

#include <QMargins>

namespace forms::qt {

// Asks the running window manager, through _NET_REQUEST_FRAME_EXTENTS on a window that is never
// shown, what frame it gives a window, in device pixels. None (all zero) where no window manager
// runs, where it does not answer within a moment, or off X11.
QMargins AskWindowManagerForFrame();

}  // namespace forms::qt
