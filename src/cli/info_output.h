// What fensterlot-info prints of one window: its seven particulars, as text or JSON.
#pragma once

#include <string>

#include "wndpeek/window_details.h"

namespace cli {

// "caption value", one row a line in the main window's order, captions from its layout; the
// values with their control characters written as escapes (winops::EscapeControlCharacters), as
// the class, module, path and window text come from other programs.
std::string DetailsText(const wndpeek::WindowDetails& details);
// The same values as one JSON object with named fields; the handles as numbers.
std::string DetailsJson(const wndpeek::WindowDetails& details);

}  // namespace cli
