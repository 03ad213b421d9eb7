// The control table of the main window Form1.
#include "wndpeek/form1_layout.h"

#include <array>
#include <cstdlib>

#include "wndpeek/form1_values.h"

namespace wndpeek {
namespace {

using forms::Align;
using forms::ControlLayout;
using forms::Kind;

// A caption or value label of one row: single-line border, button-face background.
constexpr ControlLayout RowLabel(std::string_view name, std::string_view text, int left, int top,
                                 int width, Align align, int tabIndex) {
    // The seven rows share one height: 315 twips is 21 pixels at 96 dpi, 15 twips to the pixel.
    // Fields not set here keep ControlLayout's defaults.
    return ControlLayout{.name = name, .kind = Kind::Label, .text = text, .left = left, .top = top,
                         .width = width, .height = 315, .align = align, .back = forms::kButtonFace,
                         .border = true, .tabIndex = tabIndex};
}

// Handlers and lookups find controls by these name strings, so a renamed entry must be renamed
// there too. Captions end at 135 + 1365 = 1500, and values start at 1620, a gap of 120 twips. The
// tab indexes run from 0 to 16, each used once, independent of the table's order. Command2 starts
// disabled because Label5 starts empty; Label5_Change enables it once a class name is shown.
constexpr auto kControls = std::to_array<ControlLayout>({
    RowLabel("Label11", "Taskhandle:", 135, 120, 1365, Align::Right, 11),
    RowLabel("Label10", "", 1620, 120, 2580, Align::Left, 10),
    ControlLayout{.name = "Command1", .kind = Kind::CommandButton, .text = "Schließen",
                  .left = 4350, .top = 90, .width = 1365, .height = 375, .enabled = true,
                  .isDefault = true, .isCancel = true, .tabIndex = 9},
    RowLabel("Label1", "hWnd:", 135, 480, 1365, Align::Right, 0),
    RowLabel("Label4", "", 1620, 480, 2580, Align::Left, 3),
    ControlLayout{.name = "Command2", .kind = Kind::CommandButton, .text = "Mehr...",
                  .left = 4350, .top = 495, .width = 1365, .height = 375, .enabled = false,
                  .tabIndex = 16},
    RowLabel("Label2", "Klassenname:", 135, 975, 1365, Align::Right, 1),
    RowLabel("Label5", "", 1620, 975, 4050, Align::Left, 4),
    RowLabel("Label3", "Parenthwnd:", 135, 1335, 1365, Align::Right, 2),
    RowLabel("Label6", "", 1620, 1335, 1230, Align::Left, 5),
    RowLabel("Label13", "Modulname:", 135, 1695, 1365, Align::Right, 13),
    RowLabel("Label12", "", 1620, 1695, 4050, Align::Left, 12),
    RowLabel("Label15", "Programmpfad:", 135, 2055, 1365, Align::Right, 15),
    RowLabel("Label14", "", 1620, 2055, 4065, Align::Left, 14),
    RowLabel("Label9", "Fenstertext:", 135, 2415, 1365, Align::Right, 8),
    RowLabel("Label8", "", 1620, 2415, 4065, Align::Left, 7),
    ControlLayout{.name = "Label7", .kind = Kind::Label, .text = kStartFieldIdleText, .left = 0,
                  .top = 2775, .width = 5820, .height = 315, .align = Align::Centre,
                  .back = kIdleColour, .border = true, .tabIndex = 6},
});

// The start field reaches 5820 across and 2775 + 315 = 3090 down, so its right and bottom edges
// lie just outside this inside area.
constexpr forms::FormLayout kForm1{.name = "Form1", .caption = "Fensterlot", .insideWidth = 5760,
                                   .insideHeight = 3075, .back = forms::kButtonFace,
                                   .controls = kControls};

// Pairs are written out because label numbers give no rule: Label9 captions Label8, but Label1
// captions Label4. DetailsText prints in this order, and aborts on a caption missing from
// kControls or a value label ValueOf doesn't know.
constexpr std::array<DetailRow, 7> kRows{{
    {"Label11", "Label10"},
    {"Label1", "Label4"},
    {"Label2", "Label5"},
    {"Label3", "Label6"},
    {"Label13", "Label12"},
    {"Label15", "Label14"},
    {"Label9", "Label8"},
}};

}  // namespace

const forms::FormLayout& Form1Layout() { return kForm1; }

// The span views a constant with static storage, so it stays valid for the whole run.
std::span<const DetailRow> Form1DetailRows() { return kRows; }

// The match is exact, case included: "label5" would not find "Label5".
const forms::ControlLayout& Form1Control(std::string_view name) {
    for (const ControlLayout& control : kControls)
        if (control.name == name) return control;
    std::abort();
}

}  // namespace wndpeek
