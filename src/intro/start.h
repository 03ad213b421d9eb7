// The program's windows and the start-up routine that opens the first of them.
#pragma once

#include "forms/form_slot.h"
#include "forms/forms.h"
#include "intro/about_window.h"
#include "winops/window_system.h"
#include "wndpeek/main_window.h"

namespace intro {

// The About window and the main window, each loaded at its first reference. The main window
// carries the program icon; the About window and the browser have none of their own.
class Program {
public:
    Program(forms::Toolkit& toolkit, winops::WindowSystem& ws);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    forms::FormSlot<wndpeek::MainWindow> Form1;
    forms::FormSlot<AboutWindow> intro;
};

// Loads the About window (which centres itself) and shows it, not modally, then returns. The
// program then lives while the toolkit's Run has a loaded window to serve.
void Start(Program& program);

}  // namespace intro
