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

enum class Action { At, Window, Tree, Ancestors, Watch, Help, Version };

struct Command {
    Action action = Action::Help;
    bool json = false;
    int x = 0;  // At: the screen point
    int y = 0;
    std::optional<winops::Hwnd> handle;  // Window, Ancestors: always set; Tree, Watch: unset for the whole screen
    std::string handleText;              // the handle as it was written, for messages; empty when none
};

// Reads the arguments after the program name, in the manner of every program (program_call.h):
// options (--json, --help, -h, --version) may stand anywhere; "-200" is a handle, not an option.
std::variant<Command, UsageError> ParseCommandLine(std::span<const std::string_view> args);

// fensterlot-info's name, usage lines and help.
const ProgramTexts& InfoTexts();

}  // namespace cli
