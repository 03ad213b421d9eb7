// The part of the screen where a Win32 window shows: within its ancestors, less the windows above it.
#include "winops/win32/win32_visible_region.h"

#include <dwmapi.h>

namespace winops::win32 {
namespace {

// Steps along one level's z-order before it is taken as running in a circle (windows restacked
// all the while): more windows than a desktop holds.
constexpr int kMaxSiblings = 65536;

Rect ToRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// Whether a window above covers what lies beneath: shown (its own style; its parent is shown, as
// the chain is), not minimised, and not hidden by the desktop compositor (cloaked).
bool Covers(HWND window) {
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    if ((style & WS_VISIBLE) == 0 || (style & WS_MINIMIZE) != 0) return false;
    DWORD cloaked = 0;
    if (SUCCEEDED(DwmGetWindowAttribute(window, DWMWA_CLOAKED, &cloaked, sizeof cloaked)) && cloaked != 0)
        return false;
    return true;
}

// The client area of `window` on the screen; empty for a window that is gone.
Rect ClientOnScreen(HWND window) {
    RECT client{};
    POINT origin{0, 0};
    if (!GetClientRect(window, &client) || !ClientToScreen(window, &origin)) return {};
    return {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
}

Rect WholeScreen() {
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    return {left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN), top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

}  // namespace

ScreenRegion VisibleRegion(HWND hwnd, const std::function<bool(HWND)>& passThrough) {
    RECT outer{};
    if (!hwnd || !IsWindowVisible(hwnd) || !GetWindowRect(hwnd, &outer)) return {};
    ScreenRegion region(ToRect(outer));
    const HWND desktop = GetDesktopWindow();
    for (HWND level = hwnd; level != desktop && !region.Empty();) {
        const HWND parent = GetAncestor(level, GA_PARENT);
        if (!parent) return {};  // gone meanwhile, or not on the desktop at all
        region.Intersect(parent == desktop ? WholeScreen() : ClientOnScreen(parent));
        int steps = 0;
        for (HWND above = GetWindow(level, GW_HWNDPREV); above && !region.Empty() && steps < kMaxSiblings;
             above = GetWindow(above, GW_HWNDPREV), ++steps) {
            RECT cover{};
            if (passThrough(above) || !Covers(above) || !GetWindowRect(above, &cover)) continue;
            region.Subtract(ToRect(cover));
        }
        level = parent;
    }
    return region;
}

}  // namespace winops::win32
