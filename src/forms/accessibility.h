// What a screen reader is told of the forms' windows and controls, the same on every toolkit.
#pragma once

#include <string_view>

#include "forms/layout.h"

namespace forms {

// What a window or control is to a screen reader; each toolkit names these in its own terms.
enum class AccessibleRole { Dialog, Frame, StaticText, PushButton, EditableText, Graphic, Outline, OutlineItem };

// A window that shows an icon of its own is the program's main window, a frame; one without, as a
// dialog's caption has none, is a dialog.
constexpr AccessibleRole FormRole(bool hasIcon) { return hasIcon ? AccessibleRole::Frame : AccessibleRole::Dialog; }

// The role of a control of each kind; an outline's rows are OutlineItems.
constexpr AccessibleRole RoleOf(Kind kind) {
    switch (kind) {
        case Kind::Label: return AccessibleRole::StaticText;
        case Kind::CommandButton: return AccessibleRole::PushButton;
        case Kind::TextBox: return AccessibleRole::EditableText;
        case Kind::ImageBox: return AccessibleRole::Graphic;
        case Kind::Outline: return AccessibleRole::Outline;
    }
    return AccessibleRole::StaticText;
}

// A label's name and text are its text as it shows it, and its description is the text its
// tooltip shows: plain text with the control characters written as visible escapes, never markup.
//
// A label with a mouse-up handler, while it is visible and enabled, offers one action, this one: it
// runs what a release of the left button in the label's middle runs. It is how a screen reader's
// user starts inspection mode on the start field.
inline constexpr std::string_view kPressAction = "Press";
constexpr bool OffersPress(bool hasMouseUp, bool visible, bool enabled) { return hasMouseUp && visible && enabled; }

}  // namespace forms
