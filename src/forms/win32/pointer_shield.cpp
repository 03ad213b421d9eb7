// A window of ours over another program's top-level window, looking as that window looks, that takes the pointer in its place.
#include "forms/win32/pointer_shield.h"

#include <cstdio>

#include "winops/win32/win32_pass_through.h"
#include "winops/win32/win32_screen_copy.h"

namespace forms::win32 {
namespace {

// Steps along the z-order before it is taken as running in a circle.
constexpr int kMaxWindows = 65536;

// The topmost shown top-level window of another thread at `point`, as the window at a point is
// found (no message to it); null where there is none.
HWND TopLevelAt(POINT point) {
    int steps = 0;
    for (HWND window = GetWindow(GetDesktopWindow(), GW_CHILD); window && steps < kMaxWindows;
         window = GetWindow(window, GW_HWNDNEXT), ++steps) {
        RECT outer{};
        if ((GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE) == 0 ||
            (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TRANSPARENT) != 0 ||
            winops::win32::PassesThrough(window) || !GetWindowRect(window, &outer) || !PtInRect(&outer, point))
            continue;
        return GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId() ? nullptr : window;
    }
    return nullptr;
}

LRESULT CALLBACK ShieldProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

PointerShield::PointerShield(POINT point) {
    HWND covered = TopLevelAt(point);
    RECT outer{}, screen{};
    if (!covered || !GetWindowRect(covered, &outer) || !GetWindowRect(GetDesktopWindow(), &screen) ||
        !IntersectRect(&rect_, &outer, &screen))
        return;
    wchar_t name[64];
    std::swprintf(name, 64, L"FensterlotPointerShield.%p", static_cast<const void*>(this));
    className_ = name;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = ShieldProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.lpszClassName = className_.c_str();
    class_ = RegisterClassExW(&windowClass);
    if (class_ == 0) return;
    HDC screenDc = GetDC(nullptr);
    content_ = std::make_unique<winops::win32::ScreenCopy>(screenDc, rect_, SRCCOPY);
    content_->MakeOpaque();
    const bool topmost = (GetWindowLongPtrW(covered, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    // Asked before ours exists: a new window comes on top of its band.
    HWND inFront = GetWindow(covered, GW_HWNDPREV);
    SIZE size{rect_.right - rect_.left, rect_.bottom - rect_.top};
    window_ = content_->dc() ? CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE |
                                                   (topmost ? WS_EX_TOPMOST : 0),
                                               className_.c_str(), L"", WS_POPUP, rect_.left, rect_.top, size.cx,
                                               size.cy, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr)
                             : nullptr;
    if (window_) {
        SetPropW(window_, winops::win32::kPassThroughProperty, reinterpret_cast<HANDLE>(1));
        POINT place{rect_.left, rect_.top}, from{0, 0};
        BLENDFUNCTION opaque{AC_SRC_OVER, 0, 255, 0};
        UpdateLayeredWindow(window_, screenDc, &place, &size, content_->dc(), &from, 0, &opaque, ULW_ALPHA);
        // Directly above the covered window: behind the one in front of it, or on top where none is.
        SetWindowPos(window_, inFront ? inFront : HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    ReleaseDC(nullptr, screenDc);
}

PointerShield::~PointerShield() {
    if (window_) {
        RemovePropW(window_, winops::win32::kPassThroughProperty);
        DestroyWindow(window_);
    }
    if (class_) UnregisterClassW(className_.c_str(), GetModuleHandleW(nullptr));
}

}  // namespace forms::win32
