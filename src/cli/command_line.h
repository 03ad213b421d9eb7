// What fensterlot-info is asked to do, read from its arguments, and the texts it prints about itself.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "winops/records.h"

namespace cli {

enum class Action { At, Window, Tree, Ancestors, Help, Version };

struct Command {
    Action action = Action::Help;
    bool json = false;
    int x = 0;  // At: the screen point
    int y = 0;
    std::optional<winops::Hwnd> handle;  // Window, Ancestors: always set; Tree: unset for the root window
    std::string handleText;              // the handle as it was written, for messages; empty when none
};

// Wrong usage: what was wrong, in one line.
struct UsageError {
    std::string message;
};

// Reads the arguments after the program name. Options (--json, --help, -h, --version) may stand
// anywhere; "-200" is a handle, not an option.
std::variant<Command, UsageError> ParseCommandLine(std::span<const std::string_view> args);

// The usage lines, printed with a usage error and at the top of --help.
std::string_view UsageText();
std::string HelpText();
std::string VersionText();

}  // namespace cli
