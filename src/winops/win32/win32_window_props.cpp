// A window's class, styles, ids, rectangles, window properties, scroll bars and menu, asked of Windows one call each.
#include "winops/win32/win32_window_props.h"

#include <string>
#include <utility>

#include "winops/win32/win32_handles.h"
#include "winops/win32/win32_queries.h"
#include "winops/win32/win32_style_names.h"
#include "winops/win32/win32_utf16.h"

namespace winops::win32 {
namespace {

// Window handles are 32 bits significant (win32_handles.h); pointers and other handles 64.
std::string HandleHex(Hwnd hwnd) { return Hex(static_cast<std::uint32_t>(hwnd)); }
std::string PointerHex(std::uint64_t value) { return Hex(value, 16); }

// "0x0000012C (300)", as ids are shown both ways.
std::string IdText(std::uint32_t id) { return Hex(id) + " (" + std::to_string(id) + ")"; }

std::string RectText(const RECT& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + "), " + std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

// What a query that failed tells instead of its value, with Windows' error where it set one.
// Under Wine a window procedure, scroll bar or menu of another process cannot be read at all.
std::string Unreadable(DWORD error) {
    return error == ERROR_SUCCESS ? "(nicht lesbar)" : "(nicht lesbar, Fehler " + std::to_string(error) + ")";
}

// A GetWindowLongPtr or GetClassLongPtr value that may be 0: told apart from a failure by the
// error Windows sets.
template <typename Read>
std::pair<bool, ULONG_PTR> ReadLong(Read read) {
    SetLastError(ERROR_SUCCESS);
    const ULONG_PTR value = read();
    return {value != 0 || GetLastError() == ERROR_SUCCESS, value};
}

void Add(std::vector<PropItem>& items, std::string name, std::string type, std::string line) {
    items.push_back(PropItem{std::move(name), std::move(type), 0, {std::move(line)}});
}

template <typename Read>
void AddLong(std::vector<PropItem>& items, std::string name, Read read, std::string (*show)(std::uint64_t)) {
    const auto [readable, value] = ReadLong(read);
    Add(items, std::move(name), "", readable ? show(value) : Unreadable(GetLastError()));
}

BOOL CALLBACK ListProperty(HWND, LPWSTR name, HANDLE value, ULONG_PTR data) {
    auto& properties = *reinterpret_cast<std::vector<PropItem>*>(data);
    // A property set by atom comes with the atom in place of its name.
    const ULONG_PTR atom = reinterpret_cast<ULONG_PTR>(name);
    std::string shown = IS_INTRESOURCE(name) ? "#" + std::to_string(atom) : Utf8FromWide(name);
    Add(properties, std::move(shown), "HANDLE", PointerHex(reinterpret_cast<ULONG_PTR>(value)));
    return TRUE;
}

void AddScrollBar(std::vector<PropItem>& items, HWND window, int bar, const char* name) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    if (!GetScrollInfo(window, bar, &info)) {
        Add(items, name, "", Unreadable(GetLastError()));
        return;
    }
    Add(items, name, "",
        "nMin " + std::to_string(info.nMin) + ", nMax " + std::to_string(info.nMax) + ", nPage " +
            std::to_string(info.nPage) + ", nPos " + std::to_string(info.nPos) + ", nTrackPos " +
            std::to_string(info.nTrackPos));
}

std::string Hex4(std::uint64_t value) { return Hex(value, 4); }
std::string Pointer(std::uint64_t value) { return PointerHex(value); }

}  // namespace

std::optional<WindowProps> QueryWindowProps(Hwnd hwnd) {
    const HWND window = ToHWND(hwnd);
    if (hwnd == 0 || !IsWindow(window)) return std::nullopt;
    WindowProps props;
    auto& attributes = props.attributes;

    const std::string className = QueryClassName(hwnd);
    Add(attributes, "Class Name", "string", className);
    const auto [classStyleRead, classStyle] = ReadLong([&] { return GetClassLongPtrW(window, GCL_STYLE); });
    Add(attributes, "GCL_STYLE", "",
        classStyleRead ? ClassStyleNames(static_cast<std::uint32_t>(classStyle)) : Unreadable(GetLastError()));
    AddLong(attributes, "GCW_ATOM", [&] { return GetClassLongPtrW(window, GCW_ATOM); }, Hex4);
    AddLong(attributes, "GCLP_WNDPROC", [&] { return GetClassLongPtrW(window, GCLP_WNDPROC); }, Pointer);
    AddLong(attributes, "GWLP_WNDPROC", [&] { return GetWindowLongPtrW(window, GWLP_WNDPROC); }, Pointer);

    const auto style = static_cast<std::uint32_t>(GetWindowLongW(window, GWL_STYLE));
    Add(attributes, "GWL_STYLE", "", WindowStyleNames(style, className));
    Add(attributes, "GWL_EXSTYLE", "", ExtendedStyleNames(static_cast<std::uint32_t>(GetWindowLongW(window, GWL_EXSTYLE))));
    // A top-level window keeps its menu where a child keeps its id.
    if ((style & WS_CHILD) != 0)
        AddLong(attributes, "GWLP_ID", [&] { return GetWindowLongPtrW(window, GWLP_ID); },
                [](std::uint64_t id) { return IdText(static_cast<std::uint32_t>(id)); });
    AddLong(attributes, "GWLP_HINSTANCE", [&] { return GetWindowLongPtrW(window, GWLP_HINSTANCE); }, Pointer);
    AddLong(attributes, "GWLP_USERDATA", [&] { return GetWindowLongPtrW(window, GWLP_USERDATA); }, Pointer);
    Add(attributes, "GA_PARENT", "HWND", HandleHex(QueryParent(hwnd)));
    Add(attributes, "GW_OWNER", "HWND", HandleHex(QueryOwner(hwnd)));

    DWORD process = 0;
    const DWORD thread = GetWindowThreadProcessId(window, &process);
    Add(attributes, "Thread ID", "", IdText(thread));
    Add(attributes, "Process ID", "", IdText(process));

    RECT outer{};
    GetWindowRect(window, &outer);
    Add(attributes, "Window Rect", "", RectText(outer));
    RECT inside{};
    GetClientRect(window, &inside);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&inside), 2);
    Add(attributes, "Client Rect", "", RectText(inside));
    // Where a top-level window goes back to from minimized or maximized, in work-area coordinates
    // (the screen's, unless a task bar lies at the top or left). A child window has no such place.
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if ((style & WS_CHILD) == 0 && GetWindowPlacement(window, &placement))
        Add(attributes, "Restored Rect", "", RectText(placement.rcNormalPosition));

    if ((style & WS_HSCROLL) != 0) AddScrollBar(attributes, window, SB_HORZ, "SB_HORZ");
    if ((style & WS_VSCROLL) != 0) AddScrollBar(attributes, window, SB_VERT, "SB_VERT");
    if ((style & WS_CHILD) == 0) {
        if (HMENU menu = GetMenu(window)) {
            Add(attributes, "Menu", "HMENU", Hex(reinterpret_cast<ULONG_PTR>(menu)));
            const int count = GetMenuItemCount(menu);
            Add(attributes, "Menu Items", "", count >= 0 ? std::to_string(count) : Unreadable(GetLastError()));
        }
    }

    EnumPropsExW(window, ListProperty, reinterpret_cast<LPARAM>(&props.properties));
    // A window that went between the questions is gone.
    if (!IsWindow(window)) return std::nullopt;
    return props;
}

}  // namespace winops::win32
