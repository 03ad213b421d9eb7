// Window handles across the interface: a Windows HWND held as our signed 32-bit Hwnd, and back.
#pragma once

#include "winops/records.h"
#include "winops/win32/windows_api.h"

namespace winops::win32 {

// Window handles are 32 bits significant even in 64-bit programs: HandleToLong keeps all 32 (the
// value sign-extended back by LongToHandle), and nothing cuts them to 16 bits.
inline Hwnd ToHwnd(HWND window) { return static_cast<Hwnd>(HandleToLong(window)); }
inline HWND ToHWND(Hwnd hwnd) { return static_cast<HWND>(LongToHandle(hwnd)); }

}  // namespace winops::win32
