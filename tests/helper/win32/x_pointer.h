// Test-side support on Windows: the real pointer, moved and clicked from the X side by xdotool.
#pragma once

#include "winops/win32/windows_api.h"

#include <string>

namespace fensterlot::testing {

// Starts /usr/bin/xdotool with `arguments` (e.g. "mousemove 300 200 click 1") on the X server that
// Wine shows its windows on. Wine gives no handle of a Unix program it starts, nor our pipes, so
// its end cannot be waited for: a test waits for what it does instead, handling this thread's
// messages meanwhile so that a low-level hook of this thread is answered. False if it cannot start.
bool StartXdoTool(const std::string& arguments);

// Moves the pointer to the Windows screen point `point` and waits (handling messages, at most
// 10 s) until Windows has moved its cursor there: the move is past every hook by then.
bool MovePointer(POINT point);
// The same, and then a click of X button `button` (1 left, 2 middle, 3 right) there, which the
// caller waits for.
bool ClickAt(POINT point, int button = 1);

// Handles every message waiting for this thread, the low-level hook's calls among them.
void PumpMessages();

}  // namespace fensterlot::testing
