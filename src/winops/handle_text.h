// The text forms of handles: how a handle is shown, handed between windows and read back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "winops/records.h"

namespace winops {

// A blank before the digits of a value of 0 or more, a minus sign before a negative one:
// 0 gives " 0", 0x1234 gives " 4660", the 16-bit handle 0xFFFF (held as -1) gives "-1".
std::string HandleText(Hwnd hwnd);

// The same decimal number without the leading blank: task 0x1A2B gives "6699".
std::string TaskText(Htask task);

// The handle as the X tools (xprop, xwininfo, xdotool) write it: "0x", then its 32 bits in
// lower-case hex without leading zeros. 0x1a00007 gives "0x1a00007", 0 gives "0x0", and a
// negative handle shows its bits: -200 gives "0xffffff38".
std::string HandleHexText(Hwnd hwnd);

// Reads a handle or task text back: an optional blank or minus sign, then decimal digits, within
// the range of a handle. Anything else ("CE:Desktopwindow", "", "12x", a number out of range) is
// refused rather than taken as 0.
std::optional<std::int32_t> ReadHandleText(std::string_view text);

}  // namespace winops
