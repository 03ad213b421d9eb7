// fensterlot-info: the particulars and the window tree of X windows, for scripts and terminals.
#include <cstdlib>
#include <memory>
#include <iostream>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/info_program.h"
#include "winops/x11/x11_open.h"

namespace {

// The root window: the top of the chain of parents above any window on the screen.
winops::Hwnd RootWindow(winops::WindowSystem& ws) {
    winops::Hwnd window = ws.WindowFromPoint(winops::MakePointValue(0, 0));
    for (winops::Hwnd parent = ws.GetParent(window); parent != 0; parent = ws.GetParent(window)) window = parent;
    return window;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const auto parsed = cli::ParseCommandLine(args);
    if (const int code = cli::RunWithoutWindowSystem(parsed, std::cout, std::cerr); code != cli::kNeedsWindowSystem) return code;

    const std::unique_ptr<winops::WindowSystem> ws = winops::x11::OpenX11WindowSystem(nullptr);
    if (!ws) {
        const char* display = std::getenv("DISPLAY");
        std::cerr << "fensterlot-info: keine Verbindung zum X-Server (DISPLAY=" << (display ? display : "")
                  << ")\n";
        return cli::kExitNoWindow;
    }
    const cli::Command& command = std::get<cli::Command>(parsed);
    const bool needsRoot = command.action == cli::Action::Tree && !command.handle;
    return cli::RunCommand(command, *ws, needsRoot ? RootWindow(*ws) : 0, std::cout, std::cerr);
}
