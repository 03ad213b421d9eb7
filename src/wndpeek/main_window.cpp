// The main window's handlers: placement, start, follow and end of inspection mode, the buttons.
#include "wndpeek/main_window.h"

#include "more/browser.h"
#include "wndpeek/detail_tooltips.h"
#include "wndpeek/details_text.h"
#include "wndpeek/form1_layout.h"
#include "wndpeek/form1_values.h"
#include "wndpeek/frame_highlighter.h"
#include "wndpeek/overview_request.h"
#include "wndpeek/window_details.h"

#include <utility>

namespace wndpeek {

MainWindow::MainWindow(forms::Toolkit& toolkit, winops::WindowSystem& ws)
    : toolkit_(toolkit),
      ws_(ws),
      form_(toolkit.Load(Form1Layout())),
      Form2([&toolkit, &ws] { return std::make_unique<more::Browser>(toolkit, ws); }) {
    form_->label("Label7").OnMouseUp([this](const forms::MouseArgs&) { Label7_MouseUp(); });
    form_->OnMouseMove([this](const forms::MouseArgs& args) { Form_MouseMove(args); });
    form_->OnMouseUp([this](const forms::MouseArgs&) { Form_MouseUp(); });
    form_->OnDesktopChange([this] { Form_DesktopChange(); });
    form_->label("Label5").OnChange([this] { Label5_Change(); });
    form_->button("Command1").OnClick([this] { Command1_Click(); });
    form_->button("Command2").OnClick([this] { Command2_Click(); });
    form_->OnKeyDown([this](forms::KeyArgs& args) { Form_KeyDown(args); });
    Form_Load();
}

MainWindow::~MainWindow() = default;

void MainWindow::Form_Load() {
    // The work area's corner, where no panel or task bar covers the start field.
    const forms::ScreenArea area = toolkit_.screen().WorkArea();
    form_->Move(area.left + area.width - form_->Width(), area.top + area.height - form_->Height());
}

void MainWindow::Label7_MouseUp() {
    Tracking = true;
    forms::Label& startField = form_->label("Label7");
    startField.SetText(kStartFieldTrackingText);
    startField.SetBackColor(kInspectingColour);
    form_->button("Command1").SetEnabled(false);
    ws_.SetCapture(form_->WindowHandle());
}

void MainWindow::Form_MouseMove(const forms::MouseArgs& args) {
    if (!Tracking) return;
    const std::uint32_t point = ws_.GetMessagePos();
    // With Shift held, the program's own top-level window rather than the deepest one there.
    clientWindow_ = (args.shift & forms::MouseArgs::kShiftKey) != 0;
    const winops::Hwnd hw = WindowAt(point);
    if (hw == LastWindow) return;
    Follow(hw);
}

void MainWindow::Form_DesktopChange() {
    if (!Tracking) return;
    const winops::Hwnd hw = WindowAt(ws_.GetCursorPos());
    if (hw != LastWindow) {
        Follow(hw);
        return;
    }
    // The same window under the pointer: what changed in it is shown, and its outline, where it
    // no longer lies where the window shows, is taken away and drawn where the window is now.
    const bool labelsChanged = RefreshDetails(hw);
    if (!ws_.OutlineOutdated(hw)) return;
    InvertWindowFrame(ws_, hw);
    // As after a move: new label texts are painted while no outline is on the screen. Where none
    // changed there is nothing to paint, and nothing to wait for.
    if (labelsChanged) form_->Refresh();
    InvertWindowFrame(ws_, hw);
}

winops::Hwnd MainWindow::WindowAt(std::uint32_t point) {
    return clientWindow_ ? ws_.ClientWindowFromPoint(point) : ws_.WindowFromPoint(point);
}

bool MainWindow::RefreshDetails(winops::Hwnd hw) {
    WindowDetails now;
    {
        const winops::PrefetchScope prefetch(ws_, hw, winops::WindowSystem::Prefetch::Details);
        now = ReadWindowDetails(ws_, hw);
    }
    const DetailLabels labels = Labels();
    bool changed = false;
    for (auto [label, text] : {std::pair{&labels.Label4, &now.Label4}, std::pair{&labels.Label6, &now.Label6},
                               std::pair{&labels.Label5, &now.Label5}, std::pair{&labels.Label8, &now.Label8},
                               std::pair{&labels.Label10, &now.Label10}, std::pair{&labels.Label12, &now.Label12},
                               std::pair{&labels.Label14, &now.Label14}}) {
        if (label->Text() == *text) continue;
        label->SetText(*text);
        changed = true;
    }
    if (changed) ShowDetailToolTips(labels);
    return changed;
}

void MainWindow::Follow(winops::Hwnd hw) {
    {
        // A backend that talks to a server asks for the window's particulars all at once.
        const winops::PrefetchScope prefetch(ws_, hw, winops::WindowSystem::Prefetch::Details);
        const DetailLabels labels = Labels();
        for (forms::Label* label : {&labels.Label4, &labels.Label6, &labels.Label5, &labels.Label10,
                                    &labels.Label12, &labels.Label14, &labels.Label8})
            label->SetText("");
        ShowWindowDetails(ws_, labels, hw);
        // Once, from the texts now shown: a tooltip is neither painted nor sent to a server.
        ShowDetailToolTips(labels);
    }

    InvertWindowFrame(ws_, LastWindow);
    // The labels' new texts are painted now, while no outline is on the screen: a repaint
    // between two inversions of the same pixels would leave inverted pixels behind.
    form_->Refresh();
    InvertWindowFrame(ws_, hw);
    LastWindow = hw;
}

void MainWindow::Form_MouseUp() {
    if (!Tracking) return;
    InvertWindowFrame(ws_, LastWindow);
    LastWindow = 0;
    ws_.ReleaseCapture();
    Tracking = false;
    forms::Label& startField = form_->label("Label7");
    startField.SetText(kStartFieldIdleText);
    startField.SetBackColor(kIdleColour);
    form_->button("Command1").SetEnabled(true);
}

void MainWindow::Label5_Change() {
    form_->button("Command2").SetEnabled(!form_->label("Label5").Text().empty());
}

DetailLabels MainWindow::Labels() {
    return {form_->label("Label4"),  form_->label("Label6"),  form_->label("Label5"), form_->label("Label8"),
            form_->label("Label10"), form_->label("Label12"), form_->label("Label14")};
}

void MainWindow::Form_KeyDown(forms::KeyArgs& args) {
    if (args.keyCode != 'C' || args.shift != forms::KeyArgs::kCtrlKey) return;
    args.keyCode = 0;
    // Before the first inspection there is nothing to copy, and the clipboard keeps what it has.
    const DetailLabels labels = Labels();
    if (labels.Label4.Text().empty()) return;
    toolkit_.clipboard().SetText(DetailsText(LabelTexts(labels)));
}

void MainWindow::Command1_Click() { form_->Unload(); }

void MainWindow::Command2_Click() {
    RequestChildWindowOverview(toolkit_.screen(), Form2, form_->label("Label4").Text());
}

}  // namespace wndpeek
