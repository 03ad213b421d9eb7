// The size of a form's font: small enough that every caption fits its control with room to spare.
#pragma once

class QWidget;

namespace forms::qt {

// Pixels that a label's or button's caption leaves free in its control, across and down.
inline constexpr int kCaptionSpare = 2;

// Makes the font of `form` (and so of its controls) smaller in half-point steps, down to 6 points,
// until every label's and button's caption fits the room its control gives text with
// kCaptionSpare pixels to spare. The stored layouts were laid out for a system font narrower than
// the families of today's desktops at the same size.
void FitCaptionFont(QWidget& form);

}  // namespace forms::qt
