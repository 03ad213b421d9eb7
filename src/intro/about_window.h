// The About window intro: the picture and OK, which leads on to the main window.
#pragma once

#include <memory>

#include "forms/form_slot.h"
#include "forms/forms.h"
#include "wndpeek/main_window.h"

namespace intro {

// Loads intro from its layout and centres it in the screen's work area. OK (a click, Enter or Esc)
// shows the main window Form1, not modally, and then unloads intro.
class AboutWindow {
public:
    AboutWindow(forms::Toolkit& toolkit, forms::FormSlot<wndpeek::MainWindow>& Form1);
    AboutWindow(const AboutWindow&) = delete;
    AboutWindow& operator=(const AboutWindow&) = delete;

    forms::Form& form() { return *form_; }
    const forms::Form& form() const { return *form_; }

private:
    void Form_Load();
    void OK_Click();

    forms::Toolkit& toolkit_;
    forms::FormSlot<wndpeek::MainWindow>& Form1;
    std::unique_ptr<forms::Form> form_;
};

}  // namespace intro
