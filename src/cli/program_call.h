// The manner every Fensterlot program has on its command line: --help, -h and --version, one exit-code scheme, and messages that begin with the program's name.
#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace cli {

// The exit codes of fensterlot, fensterlot-info and fensterlot-highlight.
inline constexpr int kExitOk = 0;
inline constexpr int kExitNoWindow = 1;  // no such window, no window system to ask, or the connection to it broke
inline constexpr int kExitUsage = 2;     // a wrong call

// What a program says about itself: its name, which begins each of its messages; its usage
// lines, which follow a wrong call's message and open its help; and the rest of its help.
struct ProgramTexts {
    std::string_view name;
    std::string_view usage;
    std::string_view help;
};

// A wrong call: what was wrong, in one line, without the program's name.
struct UsageError {
    std::string message;
};

enum class Request { Work, Help, Version };

// A call's arguments sorted: what it asks for, the program's own options given, and the words.
struct CallArguments {
    Request request = Request::Work;        // --help or -h wins over --version
    std::vector<std::string_view> options;  // those of the program's own options given, as written
    // The options given that take a value ("--name REGEX" or "--name=REGEX"), with it, in order.
    std::vector<std::pair<std::string_view, std::string_view>> values;
    std::vector<std::string_view> words;  // the rest, in order
};

// Reads the arguments after the program's name. Options may stand anywhere before "--": --help,
// -h, --version, the program's `ownOptions`, and its `valueOptions`, each followed by its value
// (the next argument, whatever it looks like) or joined to it by "="; any other option is a wrong
// call, and so is a value option without its value. An argument of a minus sign and a digit
// ("-200") is a word (a negative number), and so is "-" alone.
std::variant<CallArguments, UsageError> ReadCallArguments(std::span<const std::string_view> args,
                                                          std::span<const std::string_view> ownOptions = {},
                                                          std::span<const std::string_view> valueOptions = {});

// A text the user gave, as a message names it: between » and «, its control characters escaped
// (winops/control_escape.h), so that no argument steers the terminal it is echoed to.
std::string Quoted(std::string_view text);

// One message: "name: message" and a line end.
std::string MessageLine(std::string_view program, std::string_view message);

// The words of the wrong calls and of the missing window, the same in every program.
UsageError UnknownOption(std::string_view option);
UsageError MissingValue(std::string_view option);
UsageError SurplusArgument(std::string_view word);
UsageError NotAHandle(std::string_view text);
std::string NoWindowWithHandle(std::string_view handleAsWritten);

// The help: the usage lines, an empty line, the rest. The version: "name 1.0.0" and a line end.
std::string HelpText(const ProgramTexts& texts);
std::string VersionText(const ProgramTexts& texts);

// Answers --help or --version on `out`, with kExitOk (kExitNoWindow where `out` fails).
int AnswerRequest(const ProgramTexts& texts, Request request, std::ostream& out);
// Answers a wrong call on `err`: its message and the usage lines, with kExitUsage.
int AnswerWrongCall(const ProgramTexts& texts, const UsageError& error, std::ostream& err);

}  // namespace cli
