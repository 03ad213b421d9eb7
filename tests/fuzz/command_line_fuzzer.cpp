// Fuzzes the three programs' arguments: the bytes split at each NUL into an argument list, which fensterlot-info, fensterlot-highlight and fensterlot must each take or answer with a usage error that fits it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/command_line.h"
#include "cli/command_line.h"
#include "cli/handle_argument.h"
#include "tools/highlight_command_line.h"
#include "winops/control_escape.h"
#include "winops/handle_text.h"

namespace {

void Check(bool holds, const char* property, std::string_view argument = {}) {
    if (holds) return;
    std::fprintf(stderr, "broken: %s, argument \"%.*s\"\n", property, static_cast<int>(argument.size()),
                 argument.data());
    std::abort();
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A handle argument read without from_chars: 0x or 0X and hex digits of a value within 32 bits
// (as a handle, held signed), or else a handle text as the windows write it.
std::optional<winops::Hwnd> ReadHandleArgumentByHand(std::string_view text) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        std::uint64_t value = 0;
        for (char c : text.substr(2)) {
            const int digit = HexDigit(c);
            if (digit < 0) return std::nullopt;
            value = value * 16 + static_cast<std::uint64_t>(digit);
            if (value > UINT32_MAX) return std::nullopt;
        }
        return static_cast<winops::Hwnd>(static_cast<std::uint32_t>(value));
    }
    return winops::ReadHandleText(text);
}

void CheckHandleArgument(std::string_view text) {
    const std::optional<winops::Hwnd> handle = cli::ParseHandleArgument(text);
    Check(handle == ReadHandleArgumentByHand(text), "a handle argument is decimal or 0x hex in 32 bits", text);
    if (!handle) return;
    // Both forms of the handle read back to it.
    Check(cli::ParseHandleArgument(winops::HandleText(*handle)) == handle, "the decimal form reads back", text);
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%x", static_cast<unsigned>(static_cast<std::uint32_t>(*handle)));
    Check(cli::ParseHandleArgument(hex) == handle, "the hex form reads back", text);
}

// What the parser must have seen: the options before "--" and the words (the rest).
struct Arguments {
    bool json = false;
    bool help = false;
    bool version = false;
    bool unknownOption = false;
    std::vector<std::string_view> words;
};

Arguments Sort(const std::vector<std::string_view>& args) {
    Arguments sorted;
    bool optionsEnded = false;
    for (std::string_view arg : args) {
        if (optionsEnded) {
            sorted.words.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else {
            sorted.json |= arg == "--json";
            sorted.help |= arg == "--help" || arg == "-h";
            sorted.version |= arg == "--version";
            const bool option = arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9');
            if (!option) sorted.words.push_back(arg);
            sorted.unknownOption |= option && arg != "--json" && arg != "--help" && arg != "-h" && arg != "--version";
        }
    }
    return sorted;
}

bool IsCoordinate(int value) { return value >= INT16_MIN && value <= INT16_MAX; }

// A coordinate read by hand: an optional minus sign, decimal digits, a value within 16 bits.
bool IsCoordinateText(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    if (text.empty()) return false;
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = std::min(value * 10 + (c - '0'), 100000L);
    }
    return value <= (negative ? 32768 : 32767);
}

// Whether the arguments make a command, decided without the parser.
bool MakeACommand(const Arguments& sorted) {
    if (sorted.unknownOption) return false;
    if (sorted.help || sorted.version) return true;
    if (sorted.words.empty()) return false;
    const std::string_view verb = sorted.words.front();
    const std::size_t rest = sorted.words.size() - 1;
    if (verb == "at") return rest == 2 && IsCoordinateText(sorted.words[1]) && IsCoordinateText(sorted.words[2]);
    if (verb == "window" || verb == "ancestors") return rest == 1 && ReadHandleArgumentByHand(sorted.words[1]);
    if (verb == "tree" || verb == "watch") return rest == 0 || (rest == 1 && ReadHandleArgumentByHand(sorted.words[1]));
    return false;
}

void CheckCommand(const cli::Command& command, const Arguments& sorted) {
    Check(command.json == sorted.json, "--json anywhere before -- sets json");
    using cli::Action;
    if (sorted.help || sorted.version) {
        Check(command.action == (sorted.help ? Action::Help : Action::Version), "--help, else --version, wins");
        return;
    }
    Check(!sorted.words.empty(), "a command needs a word");
    const std::string_view verb = sorted.words.front();
    const std::size_t rest = sorted.words.size() - 1;
    switch (command.action) {
        case Action::At:
            Check(verb == "at" && rest == 2, "at takes two coordinates", verb);
            Check(IsCoordinate(command.x) && IsCoordinate(command.y), "a coordinate is within 16 bits");
            Check(!command.handle && command.handleText.empty(), "at has no handle");
            break;
        case Action::Window:
        case Action::Ancestors:
            Check(verb == (command.action == Action::Window ? "window" : "ancestors") && rest == 1,
                  "window and ancestors take one handle", verb);
            Check(command.handle == cli::ParseHandleArgument(sorted.words[1]), "the handle is the argument");
            Check(command.handleText == sorted.words[1], "the handle is kept as written");
            break;
        case Action::Tree:
        case Action::Watch:
            Check(verb == (command.action == Action::Tree ? "tree" : "watch") && rest <= 1,
                  "tree and watch take at most one handle", verb);
            Check(rest == 0 ? !command.handle : command.handle == cli::ParseHandleArgument(sorted.words[1]),
                  "the handle of tree and watch is its argument, or none");
            Check(command.handleText == (rest == 0 ? std::string_view() : sorted.words[1]),
                  "the handle of tree and watch is kept as written, or none");
            break;
        case Action::Help:
        case Action::Version:
            Check(false, "help or version without asking");
    }
}

// A duration read by hand: digits with at most one point, at least one digit; its value, or a
// negative number where it is none or past 3600.
double SecondsByHand(std::string_view text) {
    double value = 0;
    double scale = 0;  // 0 before the point
    bool digit = false;
    bool fraction = false;  // a digit other than 0 after the point
    for (char c : text) {
        if (c == '.' && scale == 0) {
            scale = 1;
        } else if (c >= '0' && c <= '9') {
            digit = true;
            if (scale == 0) {
                value = std::min(value * 10 + (c - '0'), 1e6);
            } else {
                value += (c - '0') * (scale /= 10);
                fraction |= c != '0';
            }
        } else {
            return -1;
        }
    }
    const bool past = value > 3600 || (value >= 3600 && fraction);
    return digit && !past ? value : -1;
}

void CheckHighlightCommand(const std::vector<std::string_view>& args, const Arguments& sorted) {
    const auto result = tools::ParseHighlightCommandLine(args);
    const bool options = !sorted.unknownOption && !sorted.json;  // --json is none of the highlighter's
    const bool help = sorted.help || sorted.version;
    const std::size_t words = sorted.words.size();
    const bool call = words >= 1 && words <= 2 && ReadHandleArgumentByHand(sorted.words[0]) &&
                      (words == 1 || SecondsByHand(sorted.words[1]) >= 0);
    Check(std::holds_alternative<tools::HighlightCommand>(result) == (options && (help || call)),
          "the highlighter takes HANDLE [SEKUNDEN] exactly");
    if (const auto* error = std::get_if<cli::UsageError>(&result))
        Check(!winops::HasControlCharacters(error->message), "the highlighter's usage error is shown characters");
    const auto* command = std::get_if<tools::HighlightCommand>(&result);
    if (!command || help) return;
    Check(command->hwnd == *ReadHandleArgumentByHand(sorted.words[0]), "the highlighter's handle is its argument");
    Check(command->handleText == sorted.words[0], "the highlighter's handle is kept as written");
    const double seconds = words == 2 ? SecondsByHand(sorted.words[1]) : tools::kDefaultSeconds;
    Check(command->seconds >= 0 && command->seconds <= tools::kMostSeconds &&
              command->seconds > seconds - 1e-6 && command->seconds < seconds + 1e-6,
          "the duration is its argument's number of seconds");
}

void CheckProgramAnswer(const std::vector<std::string_view>& args, const Arguments& sorted) {
    const auto answer = app::AnswerCommandLine(args);
    const bool options = !sorted.unknownOption && !sorted.json;
    Check(answer.has_value() == (!options || sorted.help || sorted.version || !sorted.words.empty()),
          "fensterlot opens its windows exactly without arguments");
    if (!answer) return;
    const bool asked = options && (sorted.help || sorted.version);
    Check(answer->exitCode == (asked ? cli::kExitOk : cli::kExitUsage), "help and version succeed, the rest is wrong");
    Check(answer->out.empty() != asked && answer->err.empty() == asked, "an answer on stdout, a wrong call on stderr");
    if (!asked) {
        Check(answer->err.rfind("fensterlot: ", 0) == 0, "the message names the program");
        const std::string_view message = std::string_view(answer->err).substr(0, answer->err.find('\n'));
        Check(!winops::HasControlCharacters(message), "no argument reaches the terminal raw");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> args;
    if (!bytes.empty()) {
        for (std::size_t start = 0;;) {
            const std::size_t end = bytes.find('\0', start);
            args.push_back(bytes.substr(start, end - start));
            if (end == std::string_view::npos) break;
            start = end + 1;
        }
    }
    for (std::string_view arg : args) CheckHandleArgument(arg);

    const auto result = cli::ParseCommandLine(args);
    const Arguments sorted = Sort(args);
    Check(std::holds_alternative<cli::Command>(result) == MakeACommand(sorted),
          "a command exactly where the arguments make one");
    if (const auto* error = std::get_if<cli::UsageError>(&result)) {
        Check(!error->message.empty(), "a usage error says what was wrong");
        // Escaped arguments: one line, and nothing in it steers a terminal.
        Check(!winops::HasControlCharacters(error->message), "a usage error is one line of shown characters");
    } else {
        CheckCommand(std::get<cli::Command>(result), sorted);
    }
    CheckHighlightCommand(args, sorted);
    CheckProgramAnswer(args, sorted);
    return 0;
}
