// A window's outer rectangle and whether it is shown, in one query each.
#include "winops/win32/win32_handles.h"
#include "winops/win32/win32_queries.h"

namespace winops::win32 {

bool QueryOuterRect(Hwnd hwnd, Rect& rect) {
    RECT outer{};
    if (hwnd == 0 || !GetWindowRect(ToHWND(hwnd), &outer)) {
        rect = {};
        return false;
    }
    rect = {outer.left, outer.top, outer.right, outer.bottom};
    return true;
}

bool QueryWindowAttributes(Hwnd hwnd, WindowAttributes& attributes) {
    attributes = {};
    const HWND window = ToHWND(hwnd);
    if (!QueryOuterRect(hwnd, attributes.outer)) return false;
    // WS_VISIBLE is the window's own state; IsWindowVisible asks it of every ancestor too.
    const bool own = (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0;
    attributes.mapState = !own                    ? MapState::Unmapped
                          : IsWindowVisible(window) ? MapState::Viewable
                                                    : MapState::Unviewable;
    // The frame is part of the outer rectangle, as GetWindowRect gives it: no border of its own.
    attributes.borderWidth = 0;
    attributes.ownClass = true;
    // A window that went between the questions is gone.
    if (!IsWindow(window)) {
        attributes = {};
        return false;
    }
    return true;
}

}  // namespace winops::win32
