// What fensterlot-info prints of one window: its seven particulars and its attributes as JSON (the text is wndpeek::DetailsText).
#pragma once

#include <string>

#include "cli/window_reading.h"
#include "wndpeek/window_details.h"

namespace cli {

// The seven particulars (see wndpeek::DetailsText) as one JSON object with named fields, the
// handles as numbers, the class and text raw from `reading` (null where the window has none), the
// parent as `relatives` give it with the owner beside it, and after them the attributes of
// `reading` (window_json.h).
std::string DetailsJson(const wndpeek::WindowDetails& details, const WindowReading& reading,
                        const WindowRelatives& relatives);

}  // namespace cli
