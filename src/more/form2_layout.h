// The child window browser Form2 as laid out: its caption, inside area and control table, in twips.
#pragma once

#include <string_view>

#include "forms/layout.h"

namespace more {

// The caption the main window gives the browser before it shows it.
inline constexpr std::string_view kOverviewCaption = "Info über alle Tochterfenster";

// Form2's stored layout: the outline, the close button and the hidden start-handle box and Find
// button. The invisible 3-D appearance control has no part in this layout: it changes nothing
// that the forms layer draws.
const forms::FormLayout& Form2Layout();

}  // namespace more
