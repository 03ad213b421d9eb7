// fensterlot-info's work once the window system is open: one command, its output and exit code.
#include "cli/info_program.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "cli/ancestors.h"
#include "cli/info_output.h"
#include "cli/props_output.h"
#include "cli/tree_json_writer.h"
#include "cli/tree_text_writer.h"
#include "cli/window_find.h"
#include "cli/window_list_json_writer.h"
#include "cli/window_reading.h"
#include "winops/handle_text.h"
#include "wndpeek/details_text.h"
#include "wndpeek/window_details.h"

namespace cli {
namespace {

// One line on stderr, with the program's name.
std::string Message(std::string_view text) { return MessageLine(InfoTexts().name, text); }

// A handle the user did not write, for messages: decimal and hex.
std::string Describe(winops::Hwnd hwnd) { return std::to_string(hwnd) + " (" + winops::HandleHexText(hwnd) + ")"; }

// That the command's handle names no window: as the user wrote it, where the user wrote one.
std::string NoWindow(const Command& command, winops::Hwnd hwnd) {
    return command.handleText.empty() ? "kein Fenster mit dem Handle " + Describe(hwnd)
                                      : NoWindowWithHandle(command.handleText);
}


// The chain of parents, held by the caller until it is known to be a result: a chain cut short
// (a window gone, a loop) is written as found, and said so on `err`.
int RunAncestors(const Command& command, winops::WindowSystem& ws, winops::Hwnd hwnd, std::ostream& out,
                 std::ostream& err, const ConnectionCheck& broken) {
    std::unique_ptr<TreeWriter> writer;
    if (command.json)
        writer = std::make_unique<WindowListJsonWriter>(out);
    else
        writer = std::make_unique<TreeTextWriter>(out);
    const Chain chain = WriteAncestors(ws, hwnd, *writer, broken);
    switch (chain.end) {
        case ChainEnd::Root:
            return kExitOk;
        case ChainEnd::NoStart:
            err << Message(NoWindow(command, hwnd));
            return kExitNoWindow;
        case ChainEnd::Gone:
            err << Message("das Fenster " + Describe(chain.at) +
                           " ist verschwunden, ehe sein Elternfenster gelesen war");
            return kExitNoWindow;
        case ChainEnd::Loop:
            err << Message("die Kette der Elternfenster kehrt bei " + Describe(chain.at) + " in sich zurück");
            return kExitNoWindow;
        case ChainEnd::ConnectionBroken:
        case ChainEnd::OutputFailed:
            break;
    }
    return kExitNoWindow;
}

// The seven particulars of a window, as text or JSON, within a Details prefetch of it.
std::string Particulars(const Command& command, winops::WindowSystem& ws, winops::Hwnd hwnd) {
    const wndpeek::WindowDetails details = wndpeek::ReadWindowDetails(ws, hwnd);
    // The raw class and text, the parent, the attributes and the owner come from the prefetch as
    // the details did.
    return command.json ? DetailsJson(details, ReadWindow(ws, hwnd, true), ReadRelatives(ws, hwnd))
                        : wndpeek::DetailsText(details);
}

// Where the pointer is, then the particulars of the window under it.
int WritePointer(const Command& command, winops::WindowSystem& ws, std::uint32_t pos, winops::Hwnd hwnd,
                 std::ostream& out) {
    const winops::PrefetchScope prefetch(ws, hwnd, winops::WindowSystem::Prefetch::Details);
    const std::string x = std::to_string(winops::PointX(pos)), y = std::to_string(winops::PointY(pos));
    std::string particulars = Particulars(command, ws, hwnd);
    if (command.json) {
        if (!particulars.empty() && particulars.back() == '\n') particulars.pop_back();
        out << "{\"x\":" << x << ",\"y\":" << y << ",\"window\":" << particulars << "}\n";
    } else {
        out << "Zeiger: " << x << ", " << y << "\n" << particulars;
    }
    out.flush();
    return out ? kExitOk : kExitNoWindow;
}

int WriteProps(const Command& command, winops::WindowSystem& ws, winops::Hwnd hwnd, std::ostream& out,
               std::ostream& err) {
    const std::optional<winops::WindowProps> props = ws.GetWindowProps(hwnd);
    if (!props) {
        err << Message(NoWindow(command, hwnd));
        return kExitNoWindow;
    }
    out << (command.json ? PropsJson(hwnd, *props) : PropsText(*props));
    out.flush();
    return out ? kExitOk : kExitNoWindow;
}

// The windows found, one line each, as ancestors lists them; none found is no error.
int RunFind(const Command& command, winops::WindowSystem& ws, winops::Hwnd root, std::ostream& out,
            const ConnectionCheck& broken) {
    const auto search = WindowSearch::Make(command.find);  // the call's patterns are known to be good
    std::unique_ptr<TreeWriter> writer;
    if (command.json)
        writer = std::make_unique<WindowListJsonWriter>(out);
    else
        writer = std::make_unique<TreeTextWriter>(out);
    return WriteFoundWindows(ws, root, std::get<WindowSearch>(search), *writer, broken) == TreeEnd::Complete
               ? kExitOk
               : kExitNoWindow;
}

}  // namespace

bool NamesAWindow(const Command& command, winops::WindowSystem& ws, winops::Hwnd hwnd, std::ostream& err) {
    winops::Rect rect;
    if (hwnd != 0 && ws.GetWindowRect(hwnd, rect)) return true;
    err << Message(NoWindow(command, hwnd));
    return false;
}

int RunWithoutWindowSystem(const std::variant<Command, UsageError>& parsed, std::ostream& out,
                           std::ostream& err) {
    if (const auto* error = std::get_if<UsageError>(&parsed)) return AnswerWrongCall(InfoTexts(), *error, err);
    const Command& command = std::get<Command>(parsed);
    if (command.action == Action::Help) return AnswerRequest(InfoTexts(), Request::Help, out);
    if (command.action == Action::Version) return AnswerRequest(InfoTexts(), Request::Version, out);
    return kNeedsWindowSystem;
}

int RunCommand(const Command& command, winops::WindowSystem& ws, winops::Hwnd root, std::ostream& out,
               std::ostream& err, const ConnectionCheck& broken) {
    winops::Hwnd hwnd = 0;
    switch (command.action) {
        case Action::At:
            hwnd = ws.WindowFromPoint(winops::MakePointValue(command.x, command.y));
            if (hwnd == 0) {
                err << Message("kein Fenster am Punkt " + std::to_string(command.x) + ", " + std::to_string(command.y));
                return kExitNoWindow;
            }
            break;
        case Action::Pointer: {
            const std::optional<std::uint32_t> position = ws.PointerPosition();
            if (!position) {
                err << Message("das Fenstersystem nennt die Position des Zeigers nicht");
                return kExitNoWindow;
            }
            const std::uint32_t pos = *position;
            hwnd = command.shift ? ws.ClientWindowFromPoint(pos) : ws.WindowFromPoint(pos);
            if (hwnd == 0) {
                err << Message("kein Fenster unter dem Zeiger bei " + std::to_string(winops::PointX(pos)) + ", " +
                               std::to_string(winops::PointY(pos)));
                return kExitNoWindow;
            }
            return WritePointer(command, ws, pos, hwnd, out);
        }
        case Action::Props:
            return WriteProps(command, ws, *command.handle, out, err);
        case Action::Find:
            return RunFind(command, ws, root, out, broken);
        case Action::Window:
        case Action::Tree:
        case Action::Ancestors:
            // Whether the handle names a window is asked with the command's first questions.
            hwnd = command.handle.value_or(root);
            break;
        case Action::Watch:  // a loop of its own: RunWatch (watch_run.h)
            return kNeedsWindowSystem;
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
        const winops::PrefetchScope prefetch(ws, hwnd, TreePrefetch(*writer));
        if (!NamesAWindow(command, ws, hwnd, err)) return kExitNoWindow;
        return WriteAskedTree(ws, hwnd, *writer, broken) == TreeEnd::Complete ? kExitOk : kExitNoWindow;
    }
    if (command.action == Action::Ancestors) return RunAncestors(command, ws, hwnd, out, err, broken);
    const winops::PrefetchScope prefetch(ws, hwnd, winops::WindowSystem::Prefetch::Details);
    if (command.action != Action::At && !NamesAWindow(command, ws, hwnd, err)) return kExitNoWindow;
    out << Particulars(command, ws, hwnd);
    out.flush();
    return out ? kExitOk : kExitNoWindow;
}

}  // namespace cli
