// The "Mehr..." request: fills the child window browser from a handle text and shows it modally.
#pragma once

#include <string_view>

#include "forms/form_slot.h"
#include "forms/forms.h"
#include "more/browser.h"

namespace wndpeek {

// Opens the browser on the window whose handle text is `handleText` (as the main window's handle
// label shows it): the hourglass while the browser is loaded, filled and fully expanded, the
// default pointer again before the modal show, which returns when the browser is closed.
void RequestChildWindowOverview(forms::Screen& screen, forms::FormSlot<more::Browser>& Form2,
                                std::string_view handleText);

}  // namespace wndpeek
