// Window, extended, class and control styles by their Windows names, as the spy tools list them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace winops::win32 {

// "WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL": every bit named once, the bits no name covers last as
// one hex number ("0x00000400"); a style with no names and no bits is "0x00000000". The window
// styles name the high 16 bits (WS_GROUP and WS_TABSTOP for a child window, WS_MINIMIZEBOX and
// WS_MAXIMIZEBOX otherwise, WS_OVERLAPPED where neither WS_POPUP nor WS_CHILD is set); the low
// 16 bits are named by the control's own styles where `className` is a standard control (Button,
// Edit, Static, ListBox, ComboBox, ScrollBar, the dialog class #32770; case ignored), else hex.
std::string WindowStyleNames(std::uint32_t style, std::string_view className);
// WS_EX_*, with WS_EX_LEFT, WS_EX_LTRREADING and WS_EX_RIGHTSCROLLBAR where their bits are clear.
std::string ExtendedStyleNames(std::uint32_t exStyle);
// CS_*.
std::string ClassStyleNames(std::uint32_t classStyle);

// "0x0000002A": `digits` uppercase hex digits at least.
std::string Hex(std::uint64_t value, int digits = 8);

}  // namespace winops::win32
