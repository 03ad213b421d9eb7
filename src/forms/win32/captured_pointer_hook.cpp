// The low-level mouse hook of the capture: what it posts, what it keeps from the window beneath.
#include "forms/win32/captured_pointer_hook.h"

#include "forms/win32/captured_pointer.h"

namespace forms::win32 {
namespace {

// The hook of this thread, for its procedure (see the class comment for why a thread's slot).
thread_local CapturedPointerHook* threadHook = nullptr;

LPARAM PackedPoint(POINT point) {
    return MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y));
}

}  // namespace

CapturedPointerHook::CapturedPointerHook(HWND target) : target_(target) {
    if (threadHook != nullptr) return;
    hook_ = SetWindowsHookExW(WH_MOUSE_LL, &CapturedPointerHook::Procedure, GetModuleHandleW(nullptr), 0);
    if (hook_ != nullptr) threadHook = this;
}

CapturedPointerHook::~CapturedPointerHook() {
    if (hook_ == nullptr) return;
    UnhookWindowsHookEx(hook_);
    threadHook = nullptr;
}

LRESULT CALLBACK CapturedPointerHook::Procedure(int code, WPARAM message, LPARAM event) {
    if (code == HC_ACTION && threadHook != nullptr &&
        threadHook->Forward(message, *reinterpret_cast<const MSLLHOOKSTRUCT*>(event)))
        return 1;
    return CallNextHookEx(nullptr, code, message, event);
}

bool CapturedPointerHook::Forward(WPARAM message, const MSLLHOOKSTRUCT& event) const {
    // The hook's point is in physical screen pixels, which are the screen coordinates of a
    // per-monitor aware program such as ours: what WindowFromPoint takes.
    const auto release = [&](WPARAM button) {
        PostMessageW(target_, kCapturedRelease, button, PackedPoint(event.pt));
        return true;
    };
    switch (message) {
    case WM_MOUSEMOVE:
        PostMessageW(target_, kCapturedMove, 0, PackedPoint(event.pt));
        return false;
    case WM_LBUTTONUP:
        return release(VK_LBUTTON);
    case WM_RBUTTONUP:
        return release(VK_RBUTTON);
    case WM_MBUTTONUP:
        return release(VK_MBUTTON);
    // The presses, the side buttons and the wheel: the pointer is a probe while it is captured, and
    // the program beneath is looked at, never worked.
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        return true;
    default:
        return false;
    }
}

}  // namespace forms::win32
