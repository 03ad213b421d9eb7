// The part of the screen where a Win32 window shows: within its ancestors, less the windows above it.
#pragma once

#include <functional>

#include "winops/screen_region.h"
#include "winops/win32/windows_api.h"

namespace winops::win32 {

// Where `hwnd` shows, in the calling thread's screen coordinates: its outer rectangle (border
// included, as GetWindowRect gives it) within each ancestor's client area and, for the top-level
// window of the chain, within the screen; less, at each level of the chain, every shown window
// above it (the earlier siblings in the z-order, and for a top-level window the top-level windows
// in front of it). Windows for which `passThrough` is true count as not there (the outline's own
// windows). Empty for a window that is hidden, under a hidden ancestor, or gone.
ScreenRegion VisibleRegion(HWND hwnd, const std::function<bool(HWND)>& passThrough);

}  // namespace winops::win32
