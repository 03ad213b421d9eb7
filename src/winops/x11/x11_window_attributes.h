// A window's place, border, map state and WM_CLASS instance on X11, asked together.
#pragma once

#include <xcb/xcb.h>

#include <optional>
#include <string>

#include "winops/records.h"
#include "winops/x11/x11_connection.h"
#include "winops/x11/x11_requests.h"

namespace winops::x11 {

using GeometryCookie = Cookie<xcb_get_geometry_reply>;
using OriginCookie = Cookie<xcb_translate_coordinates_reply>;

// get_geometry, translate_coordinates to the root, get_window_attributes and WM_CLASS: sent
// together, one round trip for all four. A window <= 0 is asked nothing.
struct WindowAttributesRequest {
    GeometryCookie geometry;
    OriginCookie origin;
    AttributesCookie attributes;
    PropertyCookie wmClass;
};
WindowAttributesRequest AskWindowAttributes(X11Connection& x, Hwnd hwnd);
// False, and `attributes` made empty, for a window gone (or never asked).
bool TakeWindowAttributes(WindowAttributesRequest request, WindowAttributes& attributes);
bool QueryWindowAttributes(X11Connection& x, Hwnd hwnd, WindowAttributes& attributes);

// The parts, for a caller that asks them of many windows at once (the subtree prefetch).
// The outer rectangle of a window whose inside begins at (insideX, insideY) on the screen.
Rect OuterRectAt(int insideX, int insideY, const xcb_get_geometry_reply_t& geometry);
MapState MapStateOf(const xcb_get_window_attributes_reply_t& attributes);
// WM_CLASS's instance part, the bytes before its first NUL, Latin-1 in UTF-8; nullopt when the
// window has no WM_CLASS of 8-bit data.
std::optional<std::string> InstanceFromWmClass(const xcb_get_property_reply_t* wmClass);

}  // namespace winops::x11
