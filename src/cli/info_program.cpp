// fensterlot-info's work once the window system is open: one command, its output and exit code.
#include "cli/info_program.h"

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>

#include "cli/info_output.h"
#include "cli/tree_json_writer.h"
#include "cli/tree_text_writer.h"
#include "wndpeek/details_text.h"
#include "wndpeek/window_details.h"

namespace cli {
namespace {

constexpr std::string_view kProgram = "fensterlot-info: ";

// A handle as the user may have given it, for messages: decimal and hex.
std::string Describe(winops::Hwnd hwnd) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%x", static_cast<unsigned>(hwnd));
    return std::to_string(hwnd) + " (" + hex + ")";
}

bool NamesAWindow(winops::WindowSystem& ws, winops::Hwnd hwnd) {
    winops::Rect rect;
    return hwnd != 0 && ws.GetWindowRect(hwnd, rect);
}

}  // namespace

int RunWithoutWindowSystem(const std::variant<Command, UsageError>& parsed, std::ostream& out,
                           std::ostream& err) {
    if (const auto* error = std::get_if<UsageError>(&parsed)) {
        err << kProgram << error->message << '\n' << UsageText();
        return kExitUsage;
    }
    const Command& command = std::get<Command>(parsed);
    if (command.action == Action::Help) {
        out << HelpText();
        return kExitOk;
    }
    if (command.action == Action::Version) {
        out << VersionText();
        return kExitOk;
    }
    return kNeedsWindowSystem;
}

int RunCommand(const Command& command, winops::WindowSystem& ws, winops::Hwnd root, std::ostream& out,
               std::ostream& err, const ConnectionCheck& broken) {
    winops::Hwnd hwnd = 0;
    switch (command.action) {
        case Action::At:
            hwnd = ws.WindowFromPoint(winops::MakePointValue(command.x, command.y));
            if (hwnd == 0) {
                err << kProgram << "kein Fenster am Punkt " << command.x << ", " << command.y << '\n';
                return kExitNoWindow;
            }
            break;
        case Action::Window:
        case Action::Tree:
            hwnd = command.handle.value_or(root);
            if (!NamesAWindow(ws, hwnd)) {
                err << kProgram << "kein Fenster mit dem Handle " << Describe(hwnd) << '\n';
                return kExitNoWindow;
            }
            break;
        case Action::Help:
        case Action::Version:
            return RunWithoutWindowSystem(command, out, err);
    }

    if (command.action == Action::Tree) {
        // The lines go out as the walk reaches them; a walk cut short leaves them incomplete.
        std::unique_ptr<TreeWriter> writer;
        if (command.json)
            writer = std::make_unique<TreeJsonWriter>(out);
        else
            writer = std::make_unique<TreeTextWriter>(out);
        return WriteTree(ws, hwnd, *writer, broken) == TreeEnd::Complete ? kExitOk : kExitNoWindow;
    }
    const winops::PrefetchScope prefetch(ws, hwnd, winops::WindowSystem::Prefetch::Details);
    const wndpeek::WindowDetails details = wndpeek::ReadWindowDetails(ws, hwnd);
    out << (command.json ? DetailsJson(details) : wndpeek::DetailsText(details));
    out.flush();
    return out ? kExitOk : kExitNoWindow;
}

}  // namespace cli
