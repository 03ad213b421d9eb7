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
    if (hook_ == nullptr) return;
    threadHook = this;
    lastHeard_ = GetTickCount64();
    GetCursorPos(&lastPoint_);
    timer_ = SetTimer(nullptr, 0, kPollMs, &CapturedPointerHook::Tick);
}

CapturedPointerHook::~CapturedPointerHook() {
    if (hook_ == nullptr) return;
    if (timer_ != 0) KillTimer(nullptr, timer_);
    shield_.reset();
    UnhookWindowsHookEx(hook_);
    threadHook = nullptr;
}

LRESULT CALLBACK CapturedPointerHook::Procedure(int code, WPARAM message, LPARAM event) {
    if (code == HC_ACTION && threadHook != nullptr) {
        const auto& mouse = *reinterpret_cast<const MSLLHOOKSTRUCT*>(event);
        threadHook->lastHeard_ = GetTickCount64();
        threadHook->lastPoint_ = mouse.pt;
        threadHook->polledDown_ = 0;
        if (threadHook->Forward(message, mouse)) return 1;
    }
    return CallNextHookEx(nullptr, code, message, event);
}

void CALLBACK CapturedPointerHook::Tick(HWND, UINT, UINT_PTR timer, DWORD) {
    if (threadHook != nullptr && threadHook->timer_ == timer) threadHook->Poll();
}

void CapturedPointerHook::Poll() {
    POINT point{};
    if (!GetCursorPos(&point)) return;
    // The shield goes once the pointer has left it; the hook hears what lies beneath from then on.
    if (shield_ && !shield_->Contains(point)) shield_.reset();
    if (GetTickCount64() - lastHeard_ < kSilentMs) return;
    if (point.x != lastPoint_.x || point.y != lastPoint_.y) {
        lastPoint_ = point;
        PostMessageW(target_, kCapturedMove, 0, PackedPoint(point));
        if (!shield_) {
            auto shield = std::make_unique<PointerShield>(point);
            if (shield->Shown()) shield_ = std::move(shield);
        }
    }
    struct Button {
        int key;
        unsigned bit;
    };
    for (const Button button : {Button{VK_LBUTTON, 1u}, Button{VK_RBUTTON, 2u}, Button{VK_MBUTTON, 4u}}) {
        const bool down = (GetAsyncKeyState(button.key) & 0x8000) != 0;
        if (down) {
            polledDown_ |= button.bit;
        } else if ((polledDown_ & button.bit) != 0) {
            polledDown_ &= ~button.bit;
            PostMessageW(target_, kCapturedRelease, static_cast<WPARAM>(button.key), PackedPoint(point));
        }
    }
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
