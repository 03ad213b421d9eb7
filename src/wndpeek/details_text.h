// The seven particulars of one window as text lines: what fensterlot-info prints and what the
// main window copies.
#pragma once

#include <string>

#include "wndpeek/window_details.h"

namespace wndpeek {

// "caption value", one row a line in the main window's order, captions from its layout; the
// values with their control characters written as escapes (winops::EscapeControlCharacters), as
// the class, module, path and window text come from other programs. The handle and parent rows
// add the handle's hex form (winops::HandleHexText) in brackets: "hWnd:  10485784 (0xa00018)".
std::string DetailsText(const WindowDetails& details);

}  // namespace wndpeek
