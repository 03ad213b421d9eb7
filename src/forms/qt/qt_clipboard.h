// The clipboard on Qt: the X CLIPBOARD selection, served by Qt's event loop.
#pragma once

#include "forms/forms.h"

namespace forms::qt {

// Takes the CLIPBOARD selection for the application. Qt answers other clients' requests for it
// from its event loop (as UTF8_STRING, STRING and the other text targets) for as long as the
// program runs and nobody else takes it.
class QtClipboard final : public Clipboard {
public:
    void SetText(std::string_view text) override;
};

}  // namespace forms::qt
