// The window under a screen point, as a click there would find it, found without a word to any window.
#include "winops/win32/win32_handles.h"
#include "winops/win32/win32_pass_through.h"
#include "winops/win32/win32_queries.h"

namespace winops::win32 {
namespace {

// Steps along one level's z-order before it is taken as running in a circle (windows restacked
// all the while): more windows than a desktop holds.
constexpr int kMaxSiblings = 65536;

bool Contains(const RECT& r, POINT point) {
    return point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom;
}

// Whether `window` takes the point: shown, not click-through (nor one of our pointer shields,
// win32_pass_through.h), within its outer rectangle, and
// within its window region where it has one. Disabled child windows pass the point to their
// parent, as a click does; a disabled top-level window (the owner of a modal dialog) still lies
// there. Each of these is a question to the window manager's own records: none is sent to the
// window, whose thread may not be answering.
bool TakesPoint(HWND window, POINT point, bool topLevel) {
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    const LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
    if ((style & WS_VISIBLE) == 0 || (exStyle & WS_EX_TRANSPARENT) != 0 || PassesThrough(window)) return false;
    if (!topLevel && (style & WS_DISABLED) != 0) return false;
    RECT outer{};
    if (!GetWindowRect(window, &outer) || !Contains(outer, point)) return false;
    // GetWindowRgn copies the region the window manager keeps; it is relative to the outer corner.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    bool inside = true;
    if (region && GetWindowRgn(window, region) != ERROR) inside = PtInRegion(region, point.x - outer.left, point.y - outer.top);
    if (region) DeleteObject(region);
    return inside;
}

// The topmost child of `parent` that takes the point; null where none does.
HWND ChildAt(HWND parent, POINT point, bool topLevel) {
    int steps = 0;
    for (HWND child = GetWindow(parent, GW_CHILD); child && steps < kMaxSiblings;
         child = GetWindow(child, GW_HWNDNEXT), ++steps)
        if (TakesPoint(child, point, topLevel)) return child;
    return nullptr;
}

// Whether the point lies in `window`'s inside area, where its children show.
bool InInsideArea(HWND window, POINT point) {
    RECT inside{};
    POINT origin{0, 0};
    if (!GetClientRect(window, &inside) || !ClientToScreen(window, &origin)) return false;
    OffsetRect(&inside, origin.x, origin.y);
    return Contains(inside, point);
}

}  // namespace

// WindowFromPoint would do, but it may send WM_NCHITTEST to the windows it passes, and a window
// whose thread hangs would hold us until that thread answers. The walk below asks only what the
// window manager itself keeps (the z-order, styles, rectangles, regions), so a hung program is
// found like any other. What it cannot know without asking is a window that answers HTTRANSPARENT
// to the hit test (a static control of the same thread, under Windows' rule): such a window is
// found here where a click would pass through it.
Hwnd QueryWindowAt(std::uint32_t point) {
    // The point as GetMessagePos packs it: x in the low 16 bits, y in the high, each signed.
    const POINT at{PointX(point), PointY(point)};
    const HWND desktop = GetDesktopWindow();
    HWND found = ChildAt(desktop, at, true);
    // Over no window at all: the desktop window itself lies there, within the screen.
    if (!found) {
        RECT screen{};
        return GetWindowRect(desktop, &screen) && Contains(screen, at) ? ToHwnd(desktop) : 0;
    }
    for (int depth = 0; depth < kMaxSiblings && InInsideArea(found, at); ++depth) {
        HWND child = ChildAt(found, at, false);
        if (!child) break;
        found = child;
    }
    return ToHwnd(found);
}

}  // namespace winops::win32
