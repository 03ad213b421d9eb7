// The control table of the child window browser Form2.
#include "more/form2_layout.h"

#include <array>

namespace more {
namespace {

using forms::ControlLayout;
using forms::Kind;

// Supplies the fixed data from which the browser builds its form. The browser looks its controls
// up by the names in this table, so a renamed entry must be renamed there too. Text1 and Command1
// lie within list1's area and rely on being hidden.
constexpr std::array<ControlLayout, 4> kControls{{
    ControlLayout{.name = "list1", .kind = Kind::Outline, .text = "", .left = 150, .top = 90,
                  .width = 8865, .height = 5100, .tabIndex = 3},
    ControlLayout{.name = "Command2", .kind = Kind::CommandButton, .text = "Schließen", .left = 7575,
                  .top = 5310, .width = 1440, .height = 420, .tabIndex = 4},
    ControlLayout{.name = "Text1", .kind = Kind::TextBox, .text = "CE:Desktopwindow", .left = 1350,
                  .top = 990, .width = 2940, .height = 375, .visible = false, .tabIndex = 0},
    ControlLayout{.name = "Command1", .kind = Kind::CommandButton, .text = "Find", .left = 4350,
                  .top = 945, .width = 1440, .height = 420, .visible = false, .enabled = true,
                  .tabIndex = 2},
}};

// Leaves equal margins at both sides: list1 ends at 150 + 8865 = 9015, as Command2 does, and 9165
// - 9015 = 150.
constexpr forms::FormLayout kForm2{.name = "Form2", .caption = "weitere Infos", .insideWidth = 9165,
                                   .insideHeight = 5835, .back = forms::kButtonFace,
                                   .controls = kControls};

}  // namespace

const forms::FormLayout& Form2Layout() { return kForm2; }

}  // namespace more
