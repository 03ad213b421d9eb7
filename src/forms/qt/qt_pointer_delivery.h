// The Qt forms' side of a capture that the window system receives itself (sway's overlay).
#pragma once

#include "winops/input_source.h"

namespace forms::qt {

class QtToolkit;

// Hands each captured pointer event to the form whose window handle it names, as that form's
// mouse-move or mouse-up, or the mouse-up of the label beneath with a handler. The inside
// position places the event in the form; the keyboard's modifiers are the toolkit's own, since the
// form keeps the keyboard while the window system has the pointer.
class QtPointerDelivery final : public winops::PointerDelivery {
public:
    explicit QtPointerDelivery(QtToolkit& toolkit) : toolkit_(toolkit) {}
    void DeliverMove(winops::Hwnd window, int x, int y, int insideX, int insideY) override;
    void DeliverRelease(winops::Hwnd window, int x, int y, int insideX, int insideY) override;

private:
    QtToolkit& toolkit_;
};

}  // namespace forms::qt
