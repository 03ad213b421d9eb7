// Outlines a window with an inverted frame; the same call again removes the outline.
#pragma once

#include "winops/window_system.h"

namespace wndpeek {

// Inverts the pixels along the outer edge of `hWnd`, within the pen's width, through the
// window's own device context. A second call on the unchanged window restores every pixel.
// Handle 0, or a window that is gone, draws an empty rectangle. The device context and the pen
// are given back before it returns.
void InvertWindowFrame(winops::WindowSystem& ws, winops::Hwnd hWnd);

}  // namespace wndpeek
