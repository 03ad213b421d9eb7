// fensterlot-info: the particulars and the window tree of X windows, for scripts and terminals.
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/info_program.h"
#include "winops/x11/x11_connection_lost.h"
#include "winops/x11/x11_open.h"

namespace {

// The root window: the top of the chain of parents above any window on the screen.
winops::Hwnd RootWindow(winops::WindowSystem& ws) {
    winops::Hwnd window = ws.WindowFromPoint(winops::MakePointValue(0, 0));
    for (winops::Hwnd parent = ws.GetParent(window); parent != 0; parent = ws.GetParent(window)) window = parent;
    return window;
}

// The particulars, held back until they are known to be a result, and what was said on stderr.
struct HeldOutput {
    int code = cli::kExitNoWindow;
    std::ostringstream out;
    std::ostringstream err;
};

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const auto parsed = cli::ParseCommandLine(args);
    if (const int code = cli::RunWithoutWindowSystem(parsed, std::cout, std::cerr); code != cli::kNeedsWindowSystem) return code;
    const cli::Command& command = std::get<cli::Command>(parsed);

    HeldOutput held;
    {
        // Everything said to the server, the goodbye of closing the connection included, happens
        // here. A tree is written here too, as it is walked: a closed pipe then fails the output
        // (the program ends with exit code 1) instead of ending it by the signal.
        const winops::x11::BrokenPipeIgnored brokenPipeIgnored;
        const std::unique_ptr<winops::WindowSystem> ws = winops::x11::OpenX11WindowSystem(nullptr);
        if (!ws) {
            const char* display = std::getenv("DISPLAY");
            std::cerr << "fensterlot-info: keine Verbindung zum X-Server (DISPLAY=" << (display ? display : "")
                      << ")\n";
            return cli::kExitNoWindow;
        }
        const bool tree = command.action == cli::Action::Tree;
        const bool needsRoot = tree && !command.handle;
        // A tree can be far larger than memory: it goes out as it is walked, and the walk stops
        // writing when the connection breaks. The particulars are a few lines.
        std::ostream& out = tree ? std::cout : held.out;
        held.code = cli::RunCommand(command, *ws, needsRoot ? RootWindow(*ws) : 0, out, held.err,
                                    [&ws] { return winops::x11::ConnectionBroken(*ws); });
        // A server gone meanwhile answered the rest as if every window had gone with it:
        // particulars left empty, or a tree cut short, are no result.
        if (winops::x11::ConnectionBroken(*ws)) {
            std::cerr << winops::x11::kConnectionLostLine;
            return cli::kExitNoWindow;
        }
    }
    std::cerr << held.err.str();
    std::cout << held.out.str() << std::flush;
    return std::cout ? held.code : cli::kExitNoWindow;
}
