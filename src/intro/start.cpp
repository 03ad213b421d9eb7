// The start-up routine, and how the program's windows are made when they are first referred to.
#include "intro/start.h"

#include <memory>

#include "pictures/pictures.h"

namespace intro {

Program::Program(forms::Toolkit& toolkit, winops::WindowSystem& ws)
    : Form1([&toolkit, &ws] {
          auto window = std::make_unique<wndpeek::MainWindow>(toolkit, ws);
          window->form().SetIcon(pictures::ProgramIcon());
          return window;
      }),
      intro([&toolkit, this] { return std::make_unique<AboutWindow>(toolkit, Form1); }) {}

void Start(Program& program) { program.intro().form().Show(false); }

}  // namespace intro
