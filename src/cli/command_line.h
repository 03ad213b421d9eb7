// What fensterlot-info is asked to do, read from its arguments, and the texts it prints about itself.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "cli/program_call.h"
#include "winops/records.h"

namespace cli {

enum class Action { At, Window, Tree, Ancestors, Watch, Props, Find, Pointer, Help, Version };

// What find looks for: the windows that match every condition given. The patterns are ECMAScript
// regular expressions, searched for anywhere in the text (anchor them with ^ and $).
struct FindFilter {
    std::optional<std::string> name;      // --name: the window's text
    std::optional<std::string> className; // --class: its own class
    std::optional<std::string> instance;  // --instance: its instance (X11: WM_CLASS's first part)
    std::optional<winops::Htask> pid;     // --pid: the process that owns it
    bool all = false;                     // --all: every window, not only the client windows
    bool ignoreCase = false;              // -i
};

struct Command {
    Action action = Action::Help;
    bool json = false;
    bool shift = false;  // Pointer: the client window under the pointer, as Shift picks it
    FindFilter find;
    int x = 0;  // At: the screen point
    int y = 0;
    std::optional<winops::Hwnd> handle;  // Window, Ancestors, Props: always set; Tree, Watch: unset for the whole screen
    std::string handleText;              // the handle as it was written, for messages; empty when none
};

// Reads the arguments after the program name, in the manner of every program (program_call.h):
// options (--json, --help, -h, --version) may stand anywhere; "-200" is a handle, not an option.
std::variant<Command, UsageError> ParseCommandLine(std::span<const std::string_view> args);

// fensterlot-info's name, usage lines and help.
const ProgramTexts& InfoTexts();

}  // namespace cli
