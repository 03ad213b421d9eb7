// What the tests of the Win32 forms share: the toolkit, a bound on every wait, and the message pump.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "forms/win32/win32_form.h"
#include "forms/win32/win32_toolkit.h"
#include "win32_child_process.h"
#include "winops/win32/windows_api.h"

namespace forms::win32::testing {

// Ends any loop of the toolkit after `milliseconds`, so that a test whose event never comes fails
// instead of hanging; taken back when it goes.
class QuitAfter {
public:
    explicit QuitAfter(UINT milliseconds)
        : timer_(SetTimer(nullptr, 0, milliseconds, [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(1); })) {}
    ~QuitAfter() { KillTimer(nullptr, timer_); }
    QuitAfter(const QuitAfter&) = delete;
    QuitAfter& operator=(const QuitAfter&) = delete;

private:
    UINT_PTR timer_;
};

// Handles messages as the toolkit's loop does until `done` holds; false if it has not within a
// few seconds (a bound against hanging, not a measure of speed).
inline bool PumpUntil(Win32Toolkit& toolkit, const std::function<bool()>& done, DWORD milliseconds = 10000) {
    const ULONGLONG end = GetTickCount64() + milliseconds;
    toolkit.HandlePendingMessages();
    while (!done()) {
        if (GetTickCount64() > end) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        toolkit.HandlePendingMessages();
    }
    return true;
}

// The text of a window of this process by WM_GETTEXT.
inline std::wstring TextOf(HWND window) {
    wchar_t text[512] = {};
    SendMessageW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
    return text;
}

using fensterlot::testing::Wide;

// The rectangle of a child window in its parent's client area.
inline RECT ChildRect(HWND child) {
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, GetAncestor(child, GA_PARENT), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// The centre of a window on the screen.
inline POINT CentreOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// A key pressed and released by real input, to the window that has the focus.
inline void PressKey(BYTE key) {
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_KEYBOARD;
    input[0].ki.wVk = input[1].ki.wVk = key;
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
}

// Shows the form in front with the focus, and waits until the window system has it so.
inline bool ShowInFront(Win32Toolkit& toolkit, Win32Form& form) {
    form.Show(false);
    SetForegroundWindow(form.Window());
    return PumpUntil(toolkit, [&] { return GetForegroundWindow() == form.Window(); });
}

}  // namespace forms::win32::testing
