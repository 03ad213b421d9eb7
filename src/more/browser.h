// The child window browser Form2: lists a window and all its descendants as an indented outline.
#pragma once

#include <memory>

#include "forms/forms.h"
#include "winops/window_system.h"

namespace more {

// One loaded browser window. Building it loads Form2 from its layout and runs its load handler;
// the main window fills it through the hidden Text1 and Command1 ("Find") and shows it modally.
// Ctrl+C puts the selected line and its sub-items on the clipboard, as fensterlot-info's tree
// writes them.
class Browser {
public:
    Browser(forms::Toolkit& toolkit, winops::WindowSystem& ws);
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;

    forms::Form& form() { return *form_; }

private:
    void Form_Load();
    void Command1_Click();  // Find
    void Text1_Change();
    void Command2_Click();  // Close
    void Form_KeyDown(forms::KeyArgs& args);

    void AddWindowLine(winops::Hwnd hwnd);
    // Lists the descendants of `top` depth-first, the children of each window top of the stacking
    // order first, the children of `top` one level deeper than the caller's Level, with
    // winops::WalkDescendants: the children of each window are taken once, in one query, so the
    // walk ends and lists each window at most once however deep the tree is and however it
    // changes meanwhile. Level is back at the caller's when it returns.
    void AddDescendantLines(winops::Hwnd top);

    winops::WindowSystem& ws_;
    forms::Screen& screen_;
    forms::Clipboard& clipboard_;
    std::unique_ptr<forms::Form> form_;
    forms::Outline& list1;
    forms::TextBox& Text1;
    forms::CommandButton& Command1;
    forms::CommandButton& Command2;
    int Level = 0;  // the depth the next line gets
};

}  // namespace more
