// The pointer capture and event position that the Qt forms lend to the X11 window system.
#pragma once

#include "winops/input_source.h"

namespace forms::qt {

class QtToolkit;

// Capture(hwnd) grabs the pointer for the toolkit's form whose window is `hwnd`: while it holds,
// every movement arrives as that form's mouse-move and every release as its mouse-up, except a
// release over a label with a mouse-up handler, which goes to the label.
class QtInputSource final : public winops::InputSource {
public:
    explicit QtInputSource(QtToolkit& toolkit) : toolkit_(toolkit) {}
    std::optional<std::uint32_t> MessagePos() const override;
    std::optional<std::uint32_t> LastPointerPos() const override;
    bool Capture(winops::Hwnd hwnd) override;
    void Release() override;

private:
    QtToolkit& toolkit_;
};

}  // namespace forms::qt
