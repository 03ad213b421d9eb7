// The seven particulars of one window as text lines.
#include "wndpeek/details_text.h"

#include <cstdlib>
#include <string_view>

#include "winops/control_escape.h"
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

}  // namespace

std::string DetailsText(const WindowDetails& details) {
    std::string out;
    for (const DetailRow& row : Form1DetailRows()) {
        out += Form1Control(row.captionLabel).text;
        out += ' ';
        out += winops::EscapeControlCharacters(ValueOf(details, row.valueLabel));
        out += '\n';
    }
    return out;
}

}  // namespace wndpeek
