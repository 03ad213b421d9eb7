// A window of ours over another program's top-level window, looking as that window looks, that takes the pointer in its place.
#pragma once

#include <memory>
#include <string>

#include "winops/win32/windows_api.h"

namespace winops::win32 {
class ScreenCopy;
}  // namespace winops::win32

namespace forms::win32 {

// Under Wine a window's pointer events are read by the thread that owns it: over a window whose
// thread hangs, no move, press or release reaches the system, nor the low-level hook (measured:
// the hook falls silent, GetAsyncKeyState keeps the button up; GetCursorPos alone still follows,
// as Wine asks the X server for it). Laid over such a window, this one of ours receives them
// instead, and the capture's hook hears them again.
//
// It shows the pixels that were on the screen where it lies when it was made (a hung window does
// not repaint), sits in the z-order directly above the window it covers (so windows in front of
// that one stay in front, and the outline's topmost windows above it), is never activated, and
// carries the pass-through mark (winops/win32/win32_pass_through.h): the window at a point, and
// where a window shows, are found as though it were not there. It goes with the object.
class PointerShield {
public:
    // Over the top-level window of another thread at `point`; Shown() is false where there is none.
    explicit PointerShield(POINT point);
    PointerShield(const PointerShield&) = delete;
    PointerShield& operator=(const PointerShield&) = delete;
    ~PointerShield();

    bool Shown() const { return window_ != nullptr; }
    bool Contains(POINT point) const { return PtInRect(&rect_, point) != FALSE; }

private:
    std::wstring className_;
    ATOM class_ = 0;
    RECT rect_{};
    std::unique_ptr<winops::win32::ScreenCopy> content_;  // the pixels it shows
    HWND window_ = nullptr;
};

}  // namespace forms::win32
