// The seven particulars of one window as text lines.
#include "wndpeek/details_text.h"

#include <cstdlib>
#include <string_view>

#include "winops/control_escape.h"
#include "winops/handle_text.h"
#include "wndpeek/form1_layout.h"

namespace wndpeek {
namespace {

const std::string& ValueOf(const WindowDetails& details, std::string_view valueLabel) {
    if (valueLabel == "Label4") return details.Label4;
    if (valueLabel == "Label6") return details.Label6;
    if (valueLabel == "Label5") return details.Label5;
    if (valueLabel == "Label8") return details.Label8;
    if (valueLabel == "Label10") return details.Label10;
    if (valueLabel == "Label12") return details.Label12;
    if (valueLabel == "Label14") return details.Label14;
    std::abort();  // the main window's rows name only these labels
}

// The rows whose value is a window handle: they show its hex form too, as the X tools write it.
bool HoldsAWindowHandle(std::string_view valueLabel) { return valueLabel == "Label4" || valueLabel == "Label6"; }

}  // namespace

std::string DetailsText(const WindowDetails& details) {
    std::string out;
    for (const DetailRow& row : Form1DetailRows()) {
        out += Form1Control(row.captionLabel).text;
        out += ' ';
        const std::string& value = ValueOf(details, row.valueLabel);
        out += winops::EscapeControlCharacters(value);
        if (HoldsAWindowHandle(row.valueLabel)) {
            if (const auto handle = winops::ReadHandleText(value)) {
                out += " (";
                out += winops::HandleHexText(*handle);
                out += ')';
            }
        }
        out += '\n';
    }
    return out;
}

}  // namespace wndpeek
