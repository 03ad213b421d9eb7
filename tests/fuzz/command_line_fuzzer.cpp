// Fuzzes the three programs' arguments: the bytes split at each NUL into an argument list, which fensterlot-info, fensterlot-highlight and fensterlot must each take or answer with a usage error that fits it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "app/command_line.h"
#include "cli/command_line.h"
#include "cli/handle_argument.h"
#include "cli/window_search.h"
#include "tools/highlight_command_line.h"
#include "winops/control_escape.h"
#include "winops/handle_text.h"

namespace {

// Ends the run by abort when a property fails, since the fuzzer keeps an input only if the process
// dies on it. Unlike assert, this still works in a build with NDEBUG. The argument is printed by
// its length, as a view into the input need not end in a NUL.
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
    // The size test leaves a bare "0x" to ReadHandleText, since there is no digit to read after
    // the prefix.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        std::uint64_t value = 0;
        for (char c : text.substr(2)) {
            const int digit = HexDigit(c);
            if (digit < 0) return std::nullopt;
            value = value * 16 + static_cast<std::uint64_t>(digit);
            // Tested after each digit, so value is at most 32 bits wide before the next
            // multiplication and the 64-bit sum cannot overflow, however long the text. Leading
            // zeros cost nothing: "0x0000000000ff" is still 255.
            if (value > UINT32_MAX) return std::nullopt;
        }
        return static_cast<winops::Hwnd>(static_cast<std::uint32_t>(value));
    }
    return winops::ReadHandleText(text);
}

// Compares the parser with the reading by hand, then writes an accepted handle in both forms and
// parses these again. Two empty optionals compare equal, so a text that both refuse passes the
// first check and ends there.
void CheckHandleArgument(std::string_view text) {
    const std::optional<winops::Hwnd> handle = cli::ParseHandleArgument(text);
    Check(handle == ReadHandleArgumentByHand(text), "a handle argument is decimal or 0x hex in 32 bits", text);
    if (!handle) return;
    // Both forms of the handle read back to it.
    Check(cli::ParseHandleArgument(winops::HandleText(*handle)) == handle, "the decimal form reads back", text);
    // Room for "0x", eight digits and the final NUL, 11 characters at most. The cast to 32
    // unsigned bits below makes a handle of -1 print as 0xffffffff.
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%x", static_cast<unsigned>(static_cast<std::uint32_t>(*handle)));
    Check(cli::ParseHandleArgument(hex) == handle, "the hex form reads back", text);
}

// What the parser must have seen: the options before "--" and the words (the rest).
struct Arguments {
    bool json = false;
    bool help = false;
    bool version = false;
    bool unknownOption = false;  // or a value option without its value
    // fensterlot-info's own: find's and pointer's flags, and find's options with their values.
    bool all = false;
    bool ignoreCase = false;
    bool shift = false;
    // In the order given, repeats included, so that a later reader can let the last one win. Like
    // the words, these are views into the fuzzer's input and hold only while that input does.
    std::vector<std::pair<std::string_view, std::string_view>> values;
    std::vector<std::string_view> words;
};

// A lone "-" is a word, and so is a minus sign before a digit, or "at -5 -70" would be read as two
// unknown options. "--" would count as an option here, so Sort must handle it first.
bool IsOptionText(std::string_view arg) { return arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9'); }

bool TakesValue(std::string_view option) {
    return option == "--name" || option == "--class" || option == "--instance" || option == "--pid";
}

// The arguments sorted as a program sees them; `infoOptions`: with fensterlot-info's own options,
// which the other programs do not know.
Arguments Sort(const std::vector<std::string_view>& args, bool infoOptions) {
    // One pass from left to right, in which the order of the tests matters: after "--" everything
    // is a word, then come options with values, then flags and words. Flags are gathered with |=,
    // so giving one twice changes nothing.
    Arguments sorted;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (optionsEnded) {
            sorted.words.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const bool option = IsOptionText(arg);
        if (infoOptions && option && TakesValue(arg)) {
            // A value option as the last argument has nothing to take, which counts as a wrong
            // option. Otherwise the next argument is its value whatever it looks like: "--name
            // --json" searches for the name "--json" and does not set json, and "--name --" does
            // not end the options.
            if (i + 1 == args.size()) {
                sorted.unknownOption = true;
                break;
            }
            sorted.values.emplace_back(arg, args[++i]);
            continue;
        }
        const std::size_t equals = arg.find('=');
        // Only the first equals sign separates: "--name=a=b" gives the value "a=b", and "--name="
        // gives an empty value, which is still a value.
        if (infoOptions && option && equals != std::string_view::npos && TakesValue(arg.substr(0, equals))) {
            sorted.values.emplace_back(arg.substr(0, equals), arg.substr(equals + 1));
            continue;
        }
        sorted.json |= arg == "--json";
        sorted.help |= arg == "--help" || arg == "-h";
        sorted.version |= arg == "--version";
        bool known = arg == "--json" || arg == "--help" || arg == "-h" || arg == "--version";
        if (infoOptions) {
            sorted.all |= arg == "--all";
            sorted.ignoreCase |= arg == "-i";
            sorted.shift |= arg == "--shift";
            known |= arg == "--all" || arg == "-i" || arg == "--shift";
        }
        if (!option) sorted.words.push_back(arg);
        // With infoOptions false, "--all" or "--name" ends up here as unknown, and the argument
        // after "--name" is then sorted on its own instead of being taken as a value.
        sorted.unknownOption |= option && !known;
    }
    return sorted;
}

// A process id read by hand: decimal digits of a value from 1 to INT32_MAX.
std::optional<winops::Htask> ProcessIdByHand(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Leaving at the first value past the limit keeps the 64-bit sum from overflowing on a
        // long run of digits. Zero passes the loop and is refused by the return below.
        if (value > INT32_MAX) return std::nullopt;
    }
    return value > 0 ? std::optional<winops::Htask>(static_cast<winops::Htask>(value)) : std::nullopt;
}

// find's conditions as the options give them: the last of each wins; every --pid must be one.
struct FindByHand {
    bool pidsValid = true;
    std::optional<winops::Htask> pid;
    std::optional<std::string> name, className, instance;
};

// Walks the values in order, each overwriting the one before. A bad process id stays an error even
// if a good one follows: "--pid 0 --pid 7" ends with pid 7 but pidsValid false, so MakeACommand
// refuses it.
FindByHand ReadFindByHand(const Arguments& sorted) {
    FindByHand find;
    for (const auto& [option, value] : sorted.values) {
        if (option == "--pid") {
            find.pid = ProcessIdByHand(value);
            find.pidsValid &= find.pid.has_value();
        } else {
            (option == "--name" ? find.name : option == "--class" ? find.className : find.instance) = std::string(value);
        }
    }
    return find;
}

bool IsPattern(const std::optional<std::string>& text, bool ignoreCase) {
    // A condition that was not given cannot be wrong.
    if (!text) return true;
    if (cli::HasOverlongNumber(*text)) return false;  // std::regex would overflow on it
    try {
        // Built only to see whether the constructor throws, as it does for an unclosed "(". The
        // object itself is dropped at once.
        std::regex(*text, ignoreCase ? std::regex::ECMAScript | std::regex::icase : std::regex::ECMAScript);
        return true;
    } catch (const std::regex_error&) {
        return false;
    }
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
        // Held at 100000, beyond both limits, so that any number of digits fits even a 32-bit
        // long: the largest step is 100000 * 10 + 9. Once there, further digits cannot bring the
        // value back into range.
        value = std::min(value * 10 + (c - '0'), 100000L);
    }
    // The negative side reaches one further, as in 16-bit two's complement: "-32768" is a
    // coordinate, "32768" is not.
    return value <= (negative ? 32768 : 32767);
}

// Whether the arguments make a command, decided without the parser.
bool MakeACommand(const Arguments& sorted) {
    // The order of these tests is the precedence expected of the parser. An unknown option spoils
    // even a call for help, while help or version excuses every later mistake: "--help --pid x" is
    // a command, "--help --nope" is not.
    if (sorted.unknownOption) return false;
    if (sorted.help || sorted.version) return true;
    if (sorted.words.empty()) return false;
    const std::string_view verb = sorted.words.front();
    const std::size_t rest = sorted.words.size() - 1;
    // An option of one command given to another.
    if ((sorted.all || sorted.ignoreCase || !sorted.values.empty()) && verb != "find") return false;
    if (sorted.shift && verb != "pointer") return false;
    if (verb == "at") return rest == 2 && IsCoordinateText(sorted.words[1]) && IsCoordinateText(sorted.words[2]);
    if (verb == "window" || verb == "ancestors" || verb == "props")
        return rest == 1 && ReadHandleArgumentByHand(sorted.words[1]);
    // A missing handle is allowed here, but one that is given must be readable.
    if (verb == "tree" || verb == "watch") return rest == 0 || (rest == 1 && ReadHandleArgumentByHand(sorted.words[1]));
    if (verb == "pointer") return rest == 0;
    if (verb == "find") {
        const FindByHand find = ReadFindByHand(sorted);
        return rest == 0 && find.pidsValid && IsPattern(find.name, sorted.ignoreCase) &&
               IsPattern(find.className, sorted.ignoreCase) && IsPattern(find.instance, sorted.ignoreCase);
    }
    return false;
}

// Checks the contents of a command the parser accepted. It relies on the caller having compared
// acceptance with MakeACommand first; the verb and word count are checked again before words[1] is
// read, since Check does not return on a failure.
void CheckCommand(const cli::Command& command, const Arguments& sorted) {
    Check(command.json == sorted.json, "--json anywhere before -- sets json");
    using cli::Action;
    if (sorted.help || sorted.version) {
        // With both given, help wins. The return matters, because such a command may have no words
        // at all, or ones that fit no verb.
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
        case Action::Props:
            Check(verb == (command.action == Action::Window      ? "window"
                           : command.action == Action::Ancestors ? "ancestors"
                                                                 : "props") &&
                      rest == 1,
                  "window, ancestors and props take one handle", verb);
            Check(command.handle == cli::ParseHandleArgument(sorted.words[1]), "the handle is the argument");
            Check(command.handleText == sorted.words[1], "the handle is kept as written");
            break;
        case Action::Tree:
        case Action::Watch:
            Check(verb == (command.action == Action::Tree ? "tree" : "watch") && rest <= 1,
                  "tree and watch take at most one handle", verb);
            // Without a word the handle must be empty, which differs from a handle of value 0, as
            // "0x0" gives.
            Check(rest == 0 ? !command.handle : command.handle == cli::ParseHandleArgument(sorted.words[1]),
                  "the handle of tree and watch is its argument, or none");
            Check(command.handleText == (rest == 0 ? std::string_view() : sorted.words[1]),
                  "the handle of tree and watch is kept as written, or none");
            break;
        case Action::Find: {
            Check(verb == "find" && rest == 0, "find takes no word", verb);
            const FindByHand find = ReadFindByHand(sorted);
            Check(command.find.name == find.name && command.find.className == find.className &&
                      command.find.instance == find.instance,
                  "find's patterns are its options' last values");
            Check(command.find.pid == find.pid, "find's process is its last --pid");
            Check(command.find.all == sorted.all && command.find.ignoreCase == sorted.ignoreCase,
                  "find's --all and -i are given or not");
            break;
        }
        case Action::Pointer:
            Check(verb == "pointer" && rest == 0, "pointer takes no word", verb);
            Check(command.shift == sorted.shift, "pointer's --shift is given or not");
            break;
        case Action::Help:
        case Action::Version:
            // A sorted call for help or version has returned above, so reaching this case means
            // the parser chose the action unasked.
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
                // The cap keeps a long run of digits finite while staying far past 3600, so the
                // result is still a refusal.
                value = std::min(value * 10 + (c - '0'), 1e6);
            } else {
                value += (c - '0') * (scale /= 10);
                // Noted apart from the sum, because a digit far behind the point can be too small
                // to change a double: "3600.00000000000000000001" adds up to 3600 exactly, yet is
                // past the limit. "3600.0" is not.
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
    // Asks whether a handle could be read, not whether it is nonzero: "0x0" counts as a handle
    // here.
    const bool call = words >= 1 && words <= 2 && ReadHandleArgumentByHand(sorted.words[0]) &&
                      (words == 1 || SecondsByHand(sorted.words[1]) >= 0);
    Check(std::holds_alternative<tools::HighlightCommand>(result) == (options && (help || call)),
          "the highlighter takes HANDLE [SEKUNDEN] exactly");
    if (const auto* error = std::get_if<cli::UsageError>(&result))
        Check(!winops::HasControlCharacters(error->message), "the highlighter's usage error is shown characters");
    const auto* command = std::get_if<tools::HighlightCommand>(&result);
    // A call for help need have no words, so the checks below, which read words[0], must not run
    // for it. For the rest, the first check has established that the handle can be read, which
    // makes the dereference valid.
    if (!command || help) return;
    Check(command->hwnd == *ReadHandleArgumentByHand(sorted.words[0]), "the highlighter's handle is its argument");
    Check(command->handleText == sorted.words[0], "the highlighter's handle is kept as written");
    const double seconds = words == 2 ? SecondsByHand(sorted.words[1]) : tools::kDefaultSeconds;
    // Compared within a millionth of a second, since adding up decimal digits one by one may round
    // differently from the parser's own conversion.
    Check(command->seconds >= 0 && command->seconds <= tools::kMostSeconds &&
              command->seconds > seconds - 1e-6 && command->seconds < seconds + 1e-6,
          "the duration is its argument's number of seconds");
}

void CheckProgramAnswer(const std::vector<std::string_view>& args, const Arguments& sorted) {
    const auto answer = app::AnswerCommandLine(args);
    const bool options = !sorted.unknownOption && !sorted.json;
    // No answer means that the windows open. A lone "--" leaves no words and so opens them too,
    // whereas an empty argument is a word and gets a usage error.
    Check(answer.has_value() == (!options || sorted.help || sorted.version || !sorted.words.empty()),
          "fensterlot opens its windows exactly without arguments");
    if (!answer) return;
    const bool asked = options && (sorted.help || sorted.version);
    Check(answer->exitCode == (asked ? cli::kExitOk : cli::kExitUsage), "help and version succeed, the rest is wrong");
    // Exactly one of the two streams has text: out when help or version was asked for, err
    // otherwise.
    Check(answer->out.empty() != asked && answer->err.empty() == asked, "an answer on stdout, a wrong call on stderr");
    if (!asked) {
        Check(answer->err.rfind("fensterlot: ", 0) == 0, "the message names the program");
        // Only the first line is tested, as the line break that ends it is itself a control
        // character. Without a line break, substr takes the whole text.
        const std::string_view message = std::string_view(answer->err).substr(0, answer->err.find('\n'));
        Check(!winops::HasControlCharacters(message), "no argument reaches the terminal raw");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> args;
    // No bytes stand for no arguments. Without this test the loop would make one empty argument of
    // them, and the call without arguments would go untried.
    if (!bytes.empty()) {
        for (std::size_t start = 0;;) {
            const std::size_t end = bytes.find('\0', start);
            // After the last NUL end is npos, and substr cuts the huge count down to what is left.
            // The bytes "at", NUL, "5", NUL, "7" give three arguments; a NUL at the very end adds
            // an empty one.
            args.push_back(bytes.substr(start, end - start));
            if (end == std::string_view::npos) break;
            start = end + 1;
        }
    }
    // Tried on every argument wherever it stands, so the handle reader is exercised even when the
    // list as a whole makes no command.
    for (std::string_view arg : args) CheckHandleArgument(arg);

    const auto result = cli::ParseCommandLine(args);
    const Arguments sorted = Sort(args, true);
    Check(std::holds_alternative<cli::Command>(result) == MakeACommand(sorted),
          "a command exactly where the arguments make one");
    if (const auto* error = std::get_if<cli::UsageError>(&result)) {
        Check(!error->message.empty(), "a usage error says what was wrong");
        // Escaped arguments: one line, and nothing in it steers a terminal.
        Check(!winops::HasControlCharacters(error->message), "a usage error is one line of shown characters");
    } else {
        CheckCommand(std::get<cli::Command>(result), sorted);
    }
    // Sorted anew because the other two programs lack fensterlot-info's options: "--name x" is a
    // value for the first, but an unknown option and a word for these.
    const Arguments others = Sort(args, false);
    CheckHighlightCommand(args, others);
    CheckProgramAnswer(args, others);
    return 0;
}
