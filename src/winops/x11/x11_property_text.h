// A property's value as the lines xprop prints for it: its texts with xprop's escapes, numbers, ids and the ICCCM structures.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "winops/x11/x11_property_decoding.h"

namespace winops::x11 {

// The most of a value of a type not decoded that is shown in hex; past it the line ends in a note.
inline constexpr std::size_t kMaxHexBytes = 4096;

// The value of property `name` as xprop shows it in a UTF-8 locale, without the "NAME(TYPE)"
// before it: one line for a plain value (none for an empty one), a line a field for WM_HINTS,
// WM_SIZE_HINTS, WM_STATE and WM_ICON_SIZE, one line an icon for _NET_WM_ICON ("Icon (16 x 16):",
// the pixels left out). Texts are quoted: STRING with its bytes past ASCII as octal escapes,
// UTF8_STRING with its bytes as they are, unless xprop finds them no UTF-8: then after a note
// ("<Invalid UTF-8 string: Tail too short> ") as STRING is shown; WM_NAME, WM_ICON_NAME and
// WM_CLIENT_MACHINE and COMPOUND_TEXT as the characters they are (libX11 decoding the latter);
// control characters as "\n", "\t" or octal, and '"' and '\' after a backslash. WM_COMMAND is
// its words in braces, WM_PROTOCOLS "protocols  " and its atoms, PIXMAP "pixmap id # " and ids.
// Any other type, or bytes that do not fit theirs, shows as its items in hex, separated by ", ",
// cut after kMaxHexBytes with a note of the whole size.
std::vector<std::string> PropertyLines(std::string_view name, const PropertyData& data, const PropertyNaming& naming);

// The text in double quotes with xprop's escapes; `utf8`: the bytes past ASCII pass as they are,
// else each is escaped in octal.
std::string XpropQuoted(std::string_view text, bool utf8);

}  // namespace winops::x11
