// What fensterlot-highlight is asked to do, read from its arguments, and the texts it prints about itself.
#include "tools/highlight_command_line.h"

#include <algorithm>

#include "cli/handle_argument.h"

namespace tools {
namespace {

constexpr std::string_view kUsage =
    "Aufruf: fensterlot-highlight HANDLE [SEKUNDEN]\n"
    "        fensterlot-highlight --help | --version\n";

constexpr std::string_view kHelp =
    "Legt um das Fenster HANDLE den invertierten Rahmen, den fensterlot beim Untersuchen\n"
    "zeigt, lässt ihn SEKUNDEN lang stehen und nimmt ihn wieder weg, ebenso bei SIGINT\n"
    "oder SIGTERM (unter Windows Strg+C oder dem Schließen der Konsole).\n"
    "\n"
    "  HANDLE       dezimal (\" 4660\", \"4660\", \"-200\") oder hexadezimal mit 0x\n"
    "               (\"0x1a00007\"), wie fensterlot-info und xwininfo es zeigen\n"
    "  SEKUNDEN     eine Dezimalzahl von 0 bis 3600, auch mit Bruchteil (\"0.5\");\n"
    "               ohne: 2\n"
    "  --help, -h   diese Hilfe\n"
    "  --version    die Version\n"
    "\n"
    "Gezeichnet wird auf dem X-Server aus DISPLAY; unter Windows auf Windows selbst.\n"
    "Exit-Status: 0 gut, 1 kein solches Fenster, keine Verbindung zum X-Server oder die\n"
    "Verbindung abgebrochen, 2 falscher Aufruf.\n";

constexpr cli::ProgramTexts kTexts{"fensterlot-highlight", kUsage, kHelp};

// Of a fraction, the digits that still count for a wait in milliseconds, and more.
constexpr std::size_t kFractionDigits = 9;

bool AllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::optional<double> ParseSeconds(std::string_view text) {
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // A second point is no digit of the fraction.
    if ((whole.empty() && fraction.empty()) || !AllDigits(whole) || !AllDigits(fraction)) return std::nullopt;
    const std::string_view significant = whole.substr(std::min(whole.find_first_not_of('0'), whole.size()));
    if (significant.size() > 4) return std::nullopt;  // 10000 or more
    double seconds = 0;
    for (char c : significant) seconds = seconds * 10 + (c - '0');
    double scale = 0.1;
    for (char c : fraction.substr(0, kFractionDigits)) {
        seconds += (c - '0') * scale;
        scale /= 10;
    }
    const bool beyondTheWhole = fraction.find_first_not_of('0') != std::string_view::npos;
    if (seconds > kMostSeconds || (seconds == kMostSeconds && beyondTheWhole)) return std::nullopt;
    return seconds;
}

std::variant<HighlightCommand, cli::UsageError> ParseHighlightCommandLine(std::span<const std::string_view> args) {
    const auto read = cli::ReadCallArguments(args);
    if (const auto* error = std::get_if<cli::UsageError>(&read)) return *error;
    const cli::CallArguments& call = std::get<cli::CallArguments>(read);
    HighlightCommand command;
    command.request = call.request;
    if (call.request != cli::Request::Work) return command;
    if (call.words.empty()) return cli::UsageError{"kein HANDLE angegeben"};
    if (call.words.size() > 2) return cli::SurplusArgument(call.words[2]);

    const auto handle = cli::ReadHandleArgument(call.words[0]);
    if (const auto* error = std::get_if<cli::UsageError>(&handle)) return *error;
    command.hwnd = std::get<winops::Hwnd>(handle);
    command.handleText = std::string(call.words[0]);
    if (call.words.size() == 2) {
        const auto seconds = ParseSeconds(call.words[1]);
        if (!seconds)
            return cli::UsageError{cli::Quoted(call.words[1]) +
                                   " ist keine Dauer in Sekunden (eine Dezimalzahl von 0 bis 3600, etwa 0.5)"};
        command.seconds = *seconds;
    }
    return command;
}

const cli::ProgramTexts& HighlightTexts() { return kTexts; }

}  // namespace tools
