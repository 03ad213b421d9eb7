// The messages that bring the captured pointer to the form that holds the capture, on Win32.
#pragma once

#include "winops/win32/windows_api.h"

namespace forms::win32 {

// While a form holds the capture, the low-level mouse hook (Win32InputSource) posts every pointer
// move and every button release anywhere on the screen to the form's window as one of these, with
// the screen position in lParam (MAKELPARAM(x, y), device pixels) and the button that was released
// (VK_LBUTTON, VK_RBUTTON or VK_MBUTTON) in wParam; 0 for a move. The form delivers a move as its
// mouse-move and a release as its mouse-up, or as the mouse-up of the label beneath the point where
// that label has a mouse-up handler.
inline constexpr UINT kCapturedMove = WM_APP + 1;
inline constexpr UINT kCapturedRelease = WM_APP + 2;

}  // namespace forms::win32
