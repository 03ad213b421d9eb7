// Windows' notices of changed windows (WinEvent hooks out of context), and a check for what goes untold, as one signal to take a new look.
#include "winops/win32/win32_window_events.h"

#include <cstdint>
#include <string>
#include <utility>

namespace winops::win32 {
namespace {

// The hooks of this thread, for their procedures (see the class comment for why a thread's slot).
thread_local WindowEventHooks* threadHooks = nullptr;

constexpr UINT kNotice = WM_APP + 7;
constexpr UINT_PTR kCheckTimer = 1;

bool Counts(DWORD event) {
    switch (event) {
    case EVENT_SYSTEM_FOREGROUND:
    case EVENT_OBJECT_CREATE:
    case EVENT_OBJECT_DESTROY:
    case EVENT_OBJECT_SHOW:
    case EVENT_OBJECT_HIDE:
    case EVENT_OBJECT_REORDER:
    case EVENT_OBJECT_LOCATIONCHANGE:
    case EVENT_OBJECT_NAMECHANGE: return true;
    default: return false;
    }
}

// A class name of this object's own, so that two programs' classes never meet in one process.
std::wstring ClassName(const void* owner) {
    return L"FensterlotWindowEvents" + std::to_wstring(GetCurrentProcessId()) + L"_" +
           std::to_wstring(reinterpret_cast<std::uintptr_t>(owner));
}

}  // namespace

WindowEventHooks::WindowEventHooks(std::function<void()> changed, UINT checkMs) : changed_(std::move(changed)) {
    if (threadHooks != nullptr) return;
    const std::wstring name = ClassName(this);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &WindowEventHooks::WindowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = name.c_str();
    class_ = RegisterClassExW(&windowClass);
    if (class_ == 0) return;
    window_ = CreateWindowExW(0, name.c_str(), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                              nullptr);
    if (window_ == nullptr) return;
    threadHooks = this;
    foreground_ = SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr,
                                  &WindowEventHooks::Procedure, 0, 0, WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNTHREAD);
    objects_ = SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_NAMECHANGE, nullptr, &WindowEventHooks::Procedure, 0,
                               0, WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNTHREAD);
    SetTimer(window_, kCheckTimer, checkMs, nullptr);
}

WindowEventHooks::~WindowEventHooks() {
    if (objects_) UnhookWinEvent(objects_);
    if (foreground_) UnhookWinEvent(foreground_);
    if (window_) {
        KillTimer(window_, kCheckTimer);
        DestroyWindow(window_);
    }
    if (class_) UnregisterClassW(reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(class_)), GetModuleHandleW(nullptr));
    if (threadHooks == this) threadHooks = nullptr;
}

bool WindowEventHooks::TakeDirty() { return std::exchange(dirty_, false); }

void WindowEventHooks::Heard() {
    dirty_ = true;
    if (noticePosted_) return;
    noticePosted_ = PostMessageW(window_, kNotice, 0, 0) != 0;
}

void CALLBACK WindowEventHooks::Procedure(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child,
                                          DWORD thread, DWORD) {
    if (threadHooks == nullptr || window == nullptr || object != OBJID_WINDOW || child != CHILDID_SELF ||
        !Counts(event) || thread == GetCurrentThreadId())
        return;
    threadHooks->Heard();
}

LRESULT CALLBACK WindowEventHooks::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowEventHooks* hooks = threadHooks;
    if (hooks != nullptr && hooks->window_ == window) {
        if (message == WM_TIMER && wParam == kCheckTimer) {
            hooks->dirty_ = true;
            if (hooks->changed_) hooks->changed_();
            return 0;
        }
        if (message == kNotice) {
            hooks->noticePosted_ = false;
            if (hooks->changed_) hooks->changed_();
            return 0;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace winops::win32
