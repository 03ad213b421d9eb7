// The capture by a low-level mouse hook, and the position of the pointer event being handled.
#include "forms/win32/win32_input_source.h"

namespace forms::win32 {

std::optional<std::uint32_t> Win32InputSource::MessagePos() const {
    const std::optional<POINT> point = events_.Get();
    if (!point) return std::nullopt;
    return winops::MakePointValue(point->x, point->y);
}

bool Win32InputSource::Capture(winops::Hwnd hwnd) {
    HWND target = static_cast<HWND>(LongToHandle(hwnd));
    if (hwnd == 0 || !IsWindow(target)) return false;
    if (hook_) {
        hook_->Retarget(target);
        return true;
    }
    auto hook = std::make_unique<CapturedPointerHook>(target);
    if (!hook->Installed()) return false;
    hook_ = std::move(hook);
    return true;
}

void Win32InputSource::Release() { hook_.reset(); }

}  // namespace forms::win32
