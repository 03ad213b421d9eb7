// The capture by a low-level mouse hook, and the position of the pointer event being handled.
#include "forms/win32/win32_input_source.h"

namespace forms::win32 {

std::optional<std::uint32_t> Win32InputSource::MessagePos() const { return eventPosition_; }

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

Win32InputSource::PointerEvent::PointerEvent(Win32InputSource& source, POINT point)
    : source_(source), outer_(source.eventPosition_) {
    source_.eventPosition_ = winops::MakePointValue(point.x, point.y);
}

Win32InputSource::PointerEvent::~PointerEvent() { source_.eventPosition_ = outer_; }

}  // namespace forms::win32
