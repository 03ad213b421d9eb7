// The window tree as Windows keeps it: the desktop at the root, containing windows, owners, children top first.
#include <unordered_set>
#include <vector>

#include "winops/win32/win32_handles.h"
#include "winops/win32/win32_queries.h"

namespace winops::win32 {
namespace {

bool Exists(Hwnd hwnd) { return hwnd != 0 && IsWindow(ToHWND(hwnd)); }

}  // namespace

Hwnd DesktopWindow() { return ToHwnd(GetDesktopWindow()); }

Hwnd QueryParent(Hwnd hwnd) {
    if (!Exists(hwnd) || ToHWND(hwnd) == GetDesktopWindow()) return 0;
    // GA_PARENT: the window that contains this one. GetParent would give a popup's owner instead.
    return ToHwnd(GetAncestor(ToHWND(hwnd), GA_PARENT));
}

Hwnd QueryParentOrOwner(Hwnd hwnd) {
    if (!Exists(hwnd)) return 0;
    // A child window moved onto the desktop itself (SetParent to none) would name the desktop.
    const HWND parent = ::GetParent(ToHWND(hwnd));
    return parent == GetDesktopWindow() ? 0 : ToHwnd(parent);
}

Hwnd QueryOwner(Hwnd hwnd) {
    if (!Exists(hwnd)) return 0;
    return ToHwnd(GetWindow(ToHWND(hwnd), GW_OWNER));
}

std::vector<Hwnd> QueryChildrenTopFirst(Hwnd hwnd) {
    std::vector<Hwnd> children;
    if (!Exists(hwnd)) return children;
    const HWND parent = ToHWND(hwnd);
    std::unordered_set<Hwnd> seen;
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        // A child raised meanwhile comes round again, and one moved to another parent leads into
        // that parent's children: the list ends there.
        if (!seen.insert(ToHwnd(child)).second || GetAncestor(child, GA_PARENT) != parent) break;
        children.push_back(ToHwnd(child));
    }
    return children;
}

}  // namespace winops::win32
