// The main window Form1: placement at load, inspection mode, and its two buttons.
#pragma once

#include <memory>

#include "forms/form_slot.h"
#include "forms/forms.h"
#include "winops/records.h"
#include "winops/window_system.h"
#include "wndpeek/window_details.h"

namespace more {
class Browser;
}

namespace wndpeek {

// Loads Form1 from its layout and places it in the bottom-right corner of the screen's work area.
// Releasing a mouse button over the start field Label7 starts inspection mode: the window takes the
// capture and follows the pointer, outlining and describing the window under it (with Shift held, the
// client window there: the top-level window of the program, not its inner windows nor a window
// manager's frame); the next release ends it. While inspecting, a change of the desktop (a window
// moved, covered, retitled or gone, with the pointer resting) is followed as a move of the pointer
// to where it is: another window there is outlined and described as after a move; for the same
// window, the labels whose values changed are rewritten and the outline is drawn again where the
// window now shows. Each value label's tooltip gives its whole text;
// Ctrl+C puts the seven particulars on the clipboard as fensterlot-info prints them.
class MainWindow {
public:
    MainWindow(forms::Toolkit& toolkit, winops::WindowSystem& ws);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    forms::Form& form() { return *form_; }
    const forms::Form& form() const { return *form_; }

    // Whether inspection mode is on, and the window that carries the outline (0 for none).
    bool IsTracking() const { return Tracking; }
    winops::Hwnd OutlinedWindow() const { return LastWindow; }

private:
    forms::Toolkit& toolkit_;
    winops::WindowSystem& ws_;
    std::unique_ptr<forms::Form> form_;
    bool Tracking = false;
    winops::Hwnd LastWindow = 0;
    // Whether the last pointer move asked for the client window (Shift held): a desktop change is
    // followed the same way.
    bool clientWindow_ = false;

public:
    // The child window browser, loaded afresh on each "Mehr..." request.
    forms::FormSlot<more::Browser> Form2;

private:
    void Form_Load();
    void Label7_MouseUp();
    void Form_MouseMove(const forms::MouseArgs& args);
    void Form_MouseUp();
    void Form_DesktopChange();
    void Label5_Change();
    void Command1_Click();
    void Command2_Click();
    void Form_KeyDown(forms::KeyArgs& args);

    // The window under the pointer at `point`, as the last pointer move asked for it.
    winops::Hwnd WindowAt(std::uint32_t point);
    // The steps of a move onto another window: its details shown, the outline moved onto it.
    void Follow(winops::Hwnd hw);
    // The details of the outlined window read again; only the labels whose value changed are set.
    // Gives whether any was.
    bool RefreshDetails(winops::Hwnd hw);

    // The seven value labels.
    DetailLabels Labels();
};

}  // namespace wndpeek
