// The mark of a window of ours that lies over another program's window only to take the pointer for it, and is no window there.
#pragma once

#include "winops/win32/windows_api.h"

namespace winops::win32 {

// A window property; the window manager keeps it, so asking for it sends the window no message.
inline constexpr wchar_t kPassThroughProperty[] = L"FensterlotPassThrough";

// Whether `window` carries the mark: the window at a point, and where a window shows, are found as
// though it were not there.
inline bool PassesThrough(HWND window) { return GetPropW(window, kPassThroughProperty) != nullptr; }

}  // namespace winops::win32
