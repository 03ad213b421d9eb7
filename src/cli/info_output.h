// What fensterlot-info prints of one window: its seven particulars as JSON (the text is wndpeek::DetailsText).
#pragma once

#include <string>

#include "wndpeek/window_details.h"

namespace cli {

// The seven particulars (see wndpeek::DetailsText) as one JSON object with named fields; the
// handles as numbers.
std::string DetailsJson(const wndpeek::WindowDetails& details);

}  // namespace cli
