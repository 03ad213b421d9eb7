// The value labels' tooltips, from the texts the labels show.
#include "wndpeek/detail_tooltips.h"

#include "winops/handle_text.h"

namespace wndpeek {

std::string HandleToolTip(std::string_view handleText) {
    // The handle is parsed from the label's own text, so both forms in the tooltip name the same
    // window.
    const auto handle = winops::ReadHandleText(handleText);
    if (!handle) return std::string(handleText);
    return std::string(handleText) + " (" + winops::HandleHexText(*handle) + ")";
}

// Reads the labels, not the window, so it must run after ShowWindowDetails has filled them;
// earlier, it would copy blank texts.
void ShowDetailToolTips(const DetailLabels& labels) {
    labels.Label4.SetToolTipText(HandleToolTip(labels.Label4.Text()));
    labels.Label6.SetToolTipText(HandleToolTip(labels.Label6.Text()));
    for (forms::Label* label : {&labels.Label5, &labels.Label8, &labels.Label10, &labels.Label12, &labels.Label14})
        label->SetToolTipText(label->Text());
}

}  // namespace wndpeek
