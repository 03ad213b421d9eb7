// The low-level mouse hook that brings the whole screen's pointer to the window that holds the capture.
#pragma once

#include <memory>

#include "forms/win32/pointer_shield.h"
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
//
// Where the hook falls silent: a timer of the thread reads the cursor every kPollMs. When the
// cursor has moved and the hook has told nothing for kSilentMs, the move is posted as the hook
// would have posted it, and the window under the pointer gets a PointerShield, over which the
// pointer reaches us again (under Wine, a hung window takes every pointer event over it into its
// unread queue, the hook's calls with them). A release the hook did not tell, seen as a button that
// GetAsyncKeyState had down and has up again while the hook is silent, is posted as well: on
// Windows, where the hook is called whatever the window beneath does, that only happens when the
// system passed our hook by. The button state is read only while the hook is silent, since a press
// the hook keeps from the window beneath never shows in it. Both the cursor and the button state are
// Windows' own for any program: what works on Windows and under Wine alike.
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

    static constexpr UINT kPollMs = 50;
    static constexpr ULONGLONG kSilentMs = 150;

private:
    static LRESULT CALLBACK Procedure(int code, WPARAM message, LPARAM event);
    static void CALLBACK Tick(HWND window, UINT message, UINT_PTR timer, DWORD time);
    // What the timer does: the cursor and the buttons read where the hook tells nothing.
    void Poll();
    // Posts what the target is told of `message`; true if the window beneath must not get it.
    bool Forward(WPARAM message, const MSLLHOOKSTRUCT& event) const;

    HWND target_;
    HHOOK hook_ = nullptr;
    UINT_PTR timer_ = 0;
    ULONGLONG lastHeard_ = 0;   // when the hook was last called
    POINT lastPoint_{};         // the last point told, by the hook or by the timer
    unsigned polledDown_ = 0;   // the buttons seen down by the timer while the hook was silent
    std::unique_ptr<PointerShield> shield_;
};

}  // namespace forms::win32
