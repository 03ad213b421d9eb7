// The child window browser Form2: lists a window and all its descendants as an indented outline.
#include "more/browser.h"

#include <string>

#include "more/form2_layout.h"
#include "more/outline_pictures.h"
#include "more/subtree_text.h"
#include "more/window_line.h"
#include "winops/handle_text.h"
#include "winops/subtree_walk.h"

namespace more {

Browser::Browser(forms::Toolkit& toolkit, winops::WindowSystem& ws)
    : ws_(ws),
      screen_(toolkit.screen()),
      clipboard_(toolkit.clipboard()),
      form_(toolkit.Load(Form2Layout())),
      list1(form_->outline("list1")),
      Text1(form_->textBox("Text1")),
      Command1(form_->button("Command1")),
      Command2(form_->button("Command2")) {
    GiveOutlinePictures(list1);
    Command1.OnClick([this] { Command1_Click(); });
    Text1.OnChange([this] { Text1_Change(); });
    Command2.OnClick([this] { Command2_Click(); });
    form_->OnKeyDown([this](forms::KeyArgs& args) { Form_KeyDown(args); });
    Form_Load();
}

void Browser::Form_Load() {
    Level = 0;
    // The work area's top-left corner: the screen's, unless a panel keeps room there.
    const forms::ScreenArea area = screen_.WorkArea();
    form_->Move(area.left, area.top);
}

void Browser::Command1_Click() {
    // A text that is no handle ("CE:Desktopwindow", as laid out) leaves the outline as it is.
    const auto start = winops::ReadHandleText(Text1.Text());
    if (!start) return;
    list1.Clear();
    Level = 1;
    if (*start == 0) return;
    // The whole subtree is asked for a level at a time before the walk, not one query a window.
    const winops::PrefetchScope prefetch(ws_, *start, winops::WindowSystem::Prefetch::Subtree);
    AddWindowLine(*start);
    AddDescendantLines(*start);
}

void Browser::Text1_Change() {
    const std::string text = Text1.Text();
    Command1.SetEnabled(text.find_first_not_of(' ') != std::string::npos);
}

void Browser::Command2_Click() { form_->Unload(); }

void Browser::Form_KeyDown(forms::KeyArgs& args) {
    if (args.keyCode != 'C' || args.shift != forms::KeyArgs::kCtrlKey) return;
    args.keyCode = 0;  // the outline does nothing of its own with it
    // With no line selected (an empty outline) there is nothing to copy.
    if (list1.ListIndex() < 0) return;
    clipboard_.SetText(SubtreeText(list1, list1.ListIndex()));
}

void Browser::AddWindowLine(winops::Hwnd hwnd) { more::AddWindowLine(ws_, list1, Level, hwnd); }

void Browser::AddDescendantLines(winops::Hwnd top) {
    const int topLevel = Level;
    winops::WalkDescendants(ws_, top, ws_.GetChildWindows(top), [&](winops::Hwnd w, int depth) {
        Level = topLevel + depth;
        AddWindowLine(w);
    });
    Level = topLevel;
}

}  // namespace more
