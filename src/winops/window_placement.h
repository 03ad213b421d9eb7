// What a window system that places the toolkit's windows itself (a Wayland compositor) lends the toolkit.
#pragma once

#include <string>

#include "winops/records.h"

namespace winops {

// How far a window's outer rectangle reaches beyond its inside on each side, title bar included.
struct FrameMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const FrameMargins&, const FrameMargins&) = default;
};

// A client of a Wayland compositor cannot tell where its windows stand, nor put them anywhere: the
// compositor does, and the toolkit asks it through this. Screen coordinates are the window
// system's (a compositor's layout: logical pixels).
class WindowPlacement {
public:
    virtual ~WindowPlacement() = default;
    // The work area: where windows go on the screen shown now, without the room that panels keep
    // for themselves. Empty (all 0) when it cannot be told.
    virtual Rect WorkArea() = 0;
    // The frame that the window system puts around this program's windows; none (all 0) where it
    // cannot be told.
    virtual FrameMargins Frame() = 0;
    // Puts this program's window with the title `title` with its outer top-left corner at (left,
    // top), and keeps it on the screen whichever workspace is shown: at once where it shows
    // already, else as soon as it comes. A later call for the same title replaces one that waits.
    virtual void Place(const std::string& title, int left, int top) = 0;
};

}  // namespace winops
