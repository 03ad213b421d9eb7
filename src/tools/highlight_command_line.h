// What fensterlot-highlight is asked to do, read from its arguments, and the texts it prints about itself.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "cli/program_call.h"
#include "winops/records.h"

namespace tools {

// How long the outline stays without SEKUNDEN, and the longest it may stay.
inline constexpr double kDefaultSeconds = 2;
inline constexpr double kMostSeconds = 3600;

struct HighlightCommand {
    cli::Request request = cli::Request::Work;
    winops::Hwnd hwnd = 0;
    std::string handleText;  // the handle as it was written, for messages
    double seconds = kDefaultSeconds;
};

// Reads the arguments after the program name, in the manner of every program (cli/program_call.h):
// HANDLE [SEKUNDEN], or --help, -h, --version.
std::variant<HighlightCommand, cli::UsageError> ParseHighlightCommandLine(std::span<const std::string_view> args);

// A duration: a plain decimal number of seconds, digits with at most one decimal point ("2",
// "0.5", ".5", "2."), from 0 to kMostSeconds. A sign, an exponent, hex digits, blanks or anything
// else make no duration.
std::optional<double> ParseSeconds(std::string_view text);

// fensterlot-highlight's name, usage lines and help.
const cli::ProgramTexts& HighlightTexts();

}  // namespace tools
