// The low-level mouse hook that brings the whole screen's pointer to the window that holds the capture.
#pragma once

#include "winops/win32/windows_api.h"

namespace forms::win32 {

// While it lives, a WH_MOUSE_LL hook on the thread that made it posts every pointer move anywhere
// on the screen to the target window as kCapturedMove and every release of the left, right or
// middle button as kCapturedRelease (captured_pointer.h), and keeps every button press and release
// and every wheel turn from the window beneath the pointer. Moves pass on: the cursor still moves.
//
// The system calls a low-level hook on the thread that installed it, from inside that thread's
// message retrieval, and before it moves the cursor; so the thread must keep pumping messages
// (a hook that does not answer in time is passed by, and the click reaches the window beneath).
//
// A hook procedure gets no pointer of ours, only the event. It finds its owner through one
// thread_local pointer that the constructor sets and the destructor clears. That is the least
// state there can be: the system calls the procedure only on the installing thread, so one slot
// per thread is exactly the reach of the callback, and the slot never outlives its owner. It also
// means one hook per thread: while one is installed, another made on the same thread is not.
class CapturedPointerHook {
public:
    explicit CapturedPointerHook(HWND target);
    ~CapturedPointerHook();
    CapturedPointerHook(const CapturedPointerHook&) = delete;
    CapturedPointerHook& operator=(const CapturedPointerHook&) = delete;

    bool Installed() const { return hook_ != nullptr; }
    HWND Target() const { return target_; }
    // Later events go to `target` instead.
    void Retarget(HWND target) { target_ = target; }

private:
    static LRESULT CALLBACK Procedure(int code, WPARAM message, LPARAM event);
    // Posts what the target is told of `message`; true if the window beneath must not get it.
    bool Forward(WPARAM message, const MSLLHOOKSTRUCT& event) const;

    HWND target_;
    HHOOK hook_ = nullptr;
};

}  // namespace forms::win32
