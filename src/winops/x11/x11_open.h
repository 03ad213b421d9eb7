// Opening the X11 window system, for the programs: no XCB header comes with it.
#pragma once

#include <memory>

#include "winops/input_source.h"
#include "winops/window_system.h"

namespace winops::x11 {

// The X11 backend on $DISPLAY; nullptr when no display can be opened. The pointer position and
// the capture come from the toolkit's input source when there is one (x11_window_system.h).
std::unique_ptr<WindowSystem> OpenX11WindowSystem(InputSource* input = nullptr);

// The root window of the backend's screen, as the connection's set-up told it: no question to
// the server. 0 for a window system of another kind.
Hwnd RootWindow(const WindowSystem& ws);

}  // namespace winops::x11
