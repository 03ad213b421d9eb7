// The main window's outline calls on a backend's operations, for the X11 tests that draw outlines.
#pragma once

#include "winops/records.h"
#include "winops/window_system.h"

namespace winops::x11::testing {

inline constexpr int kPenWidth = 3;

// The calls of the main window's outline, in its order: a first call on a window shows its
// outline, a second takes it away.
inline void Draw(WindowSystem& ws, Hwnd hwnd) {
    Rect rect;
    ws.GetWindowRect(hwnd, rect);
    const Hdc dc = ws.GetWindowDC(hwnd);
    ws.SetROP2(dc, R2_NOT);
    const Hpen pen = ws.CreatePen(PS_SOLID, kPenWidth, 0);
    ws.SelectObject(dc, pen);
    ws.SelectObject(dc, ws.GetStockObject(NULL_BRUSH));
    ws.Rectangle(dc, 0, 0, rect.right - rect.left, rect.bottom - rect.top);
    ws.ReleaseDC(hwnd, dc);
    ws.DeleteObject(pen);
}

}  // namespace winops::x11::testing
