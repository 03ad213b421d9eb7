// The pointer capture and event position that the Win32 forms lend to the Win32 window system.
#pragma once

#include <memory>

#include "forms/win32/captured_pointer_hook.h"
#include "forms/win32/pointer_event_position.h"
#include "winops/input_source.h"
#include "winops/win32/windows_api.h"

namespace forms::win32 {

// Capture(hwnd) installs a low-level mouse hook on the calling thread (the forms' one thread,
// which pumps the messages) that posts every pointer move and button release anywhere on the
// screen to `hwnd` as kCapturedMove and kCapturedRelease, and keeps the buttons from the window
// beneath (CapturedPointerHook). A second Capture moves the capture to its window; Release, or the
// end of this object, removes the hook. Capture is false, with nothing captured, for a handle that
// is not a window, or when the hook cannot be installed (one per thread: not while another source
// on this thread holds it).
//
// The hook posts before the system moves the cursor, so ::GetMessagePos is stale while a captured
// message is handled: MessagePos gives the position of the pointer event that the forms say they
// are handling (`events`, the toolkit's), none outside one.
class Win32InputSource final : public winops::InputSource {
public:
    explicit Win32InputSource(const PointerEventPosition& events) : events_(events) {}
    Win32InputSource(const Win32InputSource&) = delete;
    Win32InputSource& operator=(const Win32InputSource&) = delete;

    std::optional<std::uint32_t> MessagePos() const override;
    bool Capture(winops::Hwnd hwnd) override;
    void Release() override;

private:
    const PointerEventPosition& events_;
    std::unique_ptr<CapturedPointerHook> hook_;
};

// The screen point that a kCapturedMove or kCapturedRelease carries in its lParam.
inline POINT CapturedPoint(LPARAM lParam) {
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

}  // namespace forms::win32
