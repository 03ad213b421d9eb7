// What fensterlot's command line asks: its windows, or its help, its version or a wrong call, answered at once.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/program_call.h"

namespace app {

// What the program prints before it ends, and its exit code.
struct CallAnswer {
    int exitCode = cli::kExitOk;
    std::string out;
    std::string err;
};

// Reads the arguments after the program's name, in the manner of every program
// (cli/program_call.h). The program takes none of its own: nullopt where there are none (or "--"
// alone), and the windows are to open; else the answer to --help, -h or --version, or to a wrong
// call (any other argument).
std::optional<CallAnswer> AnswerCommandLine(std::span<const std::string_view> args);

// fensterlot's name, usage lines and help.
const cli::ProgramTexts& ProgramTexts();

}  // namespace app
