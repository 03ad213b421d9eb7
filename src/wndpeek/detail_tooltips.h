// The value labels' tooltips: each label's whole text, which a long title overruns the label with,
// and for the two handles the hex form of the X tools beside it.
#pragma once

#include <string>
#include <string_view>

#include "wndpeek/window_details.h"

namespace wndpeek {

// A handle label's text with the same handle in hex after it: " 10485784 (0xa00018)",
// "-200 (0xffffff38)". A text that is no handle text stays as it is; an empty one stays empty.
std::string HandleToolTip(std::string_view handleText);

// Gives each of the seven labels its tooltip from the text it shows now: Label4 and Label6 by
// HandleToolTip, the others their text as it is; an empty label gets none.
void ShowDetailToolTips(const DetailLabels& labels);

}  // namespace wndpeek
