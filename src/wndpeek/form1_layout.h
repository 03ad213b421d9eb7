// The main window Form1 as laid out: its caption, inside area and the table of its controls, in twips.
#pragma once

#include <span>
#include <string_view>

#include "forms/layout.h"

namespace wndpeek {

// The start field's texts in its two states.
inline constexpr std::string_view kStartFieldIdleText = "Hier klicken um zu beginnen...";
inline constexpr std::string_view kStartFieldTrackingText =
    "Untersuchen mit Mauscursor, klicken zum beenden...";

// The window text shown for a window that has none.
inline constexpr std::string_view kNoWindowText = "(kein Text)";

// Form1's stored layout: 15 labels (Label1 to Label15) and 2 buttons.
const forms::FormLayout& Form1Layout();

// One of the seven rows of particulars, top to bottom: the caption label and the value label.
struct DetailRow {
    std::string_view captionLabel;
    std::string_view valueLabel;
};

// The seven rows in the window's order, from "Taskhandle:" down to "Fenstertext:".
std::span<const DetailRow> Form1DetailRows();

// The layout entry of one of Form1's controls; a name the layout lacks is a programming error
// (it aborts).
const forms::ControlLayout& Form1Control(std::string_view name);

}  // namespace wndpeek
