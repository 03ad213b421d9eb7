// Everything the server tells of one window, as xprop and xwininfo -all show it, asked in three round trips.
#pragma once

#include <optional>

#include "winops/records.h"
#include "winops/window_props.h"
#include "winops/x11/x11_connection.h"

namespace winops::x11 {

// The window's properties in the order the server lists them, each with its name, type, format
// and xprop's lines for its value (x11_property_text.h); then its attributes as xwininfo -all
// names and shows them: place and size, depth, visual, class, colormap, gravities, backing
// store, save under, map state, override-redirect, the event masks, the window manager's hints,
// the normal size hints, and the bounding and clip shapes as rectangles ("WxH+X+Y", relative to
// the window's inside). nullopt where the window does not exist. Three round trips at most,
// whatever the number of properties: the lists and states; the values, the property names and
// the shapes; the names of the types and of ATOM values.
std::optional<WindowProps> AskWindowProps(X11Connection& x, Hwnd hwnd);

}  // namespace winops::x11
