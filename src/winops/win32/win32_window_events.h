// Windows' notices of changed windows (WinEvent hooks out of context), and a check for what goes untold, as one signal to take a new look.
#pragma once

#include <functional>

#include "winops/win32/windows_api.h"

namespace winops::win32 {

// While it lives, on the thread that made it: WinEvent hooks out of context hear every window's
// creation, destruction, showing, hiding, move or resize, reorder, new name and the change of the
// foreground window, and a timer ticks every `checkMs` milliseconds; each of them marks the
// desktop as changed and, once per turn of the message loop however many came, calls `changed`
// from a message of its own. Only events about a window itself (OBJID_WINDOW, not a part of it)
// and about windows of other threads count: our own forms and outline windows change as we
// inspect, and are no change of the desktop.
//
// The timer is there because the notices are not all told everywhere: under Wine 8 (measured) a
// window's creation comes with its event, but its move, hiding and destruction come with none, so
// the desktop is looked at again at a low rate as well. A look that finds nothing changed costs
// no more than the questions it asks.
//
// Out-of-context hooks are called from the message retrieval of the thread that set them, so the
// thread must pump messages. The hook procedure gets no pointer of ours: it finds its owner through
// one thread_local pointer (one object per thread), as the capture's low-level hook does.
class WindowEventHooks {
public:
    WindowEventHooks(std::function<void()> changed, UINT checkMs);
    ~WindowEventHooks();
    WindowEventHooks(const WindowEventHooks&) = delete;
    WindowEventHooks& operator=(const WindowEventHooks&) = delete;

    bool Installed() const { return window_ != nullptr; }
    // Whether anything was heard since the last call, which forgets it.
    bool TakeDirty();

private:
    static void CALLBACK Procedure(HWINEVENTHOOK hook, DWORD event, HWND window, LONG object, LONG child,
                                   DWORD thread, DWORD time);
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Heard();

    std::function<void()> changed_;
    ATOM class_ = 0;
    HWND window_ = nullptr;  // message-only: the coalesced notice and the timer come to it
    HWINEVENTHOOK foreground_ = nullptr;
    HWINEVENTHOOK objects_ = nullptr;
    bool dirty_ = true;           // the first take looks
    bool noticePosted_ = false;
};

}  // namespace winops::win32
