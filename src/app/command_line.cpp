// What fensterlot's command line asks: its windows, or its help, its version or a wrong call, answered at once.
#include "app/command_line.h"

#include <sstream>
#include <variant>

namespace app {
namespace {

// Turns the arguments into either a finished answer, texts and exit code together, or nothing,
// which tells the caller to open the windows. The cli functions write into string streams rather
// than to the terminal, so the caller decides where the texts go.
constexpr std::string_view kUsage =
    "Aufruf: fensterlot\n"
    "        fensterlot --help | --version\n";

constexpr std::string_view kHelp =
    "Der interaktive Fensterinspektor: nach dem Loslassen der Maustaste über dem grünen\n"
    "Feld umrahmt er jedes Fenster unter dem Zeiger und zeigt seine sieben Angaben\n"
    "(Handle, Elternfenster, Klasse, Text, Task, Modulname, Programmpfad), bis die\n"
    "Maustaste wieder losgelassen wird; \"Mehr...\" listet das Fenster und alle seine\n"
    "Nachkommen.\n"
    "\n"
    "  --help, -h   diese Hilfe\n"
    "  --version    die Version\n"
    "\n"
    "Untersucht werden die Fenster von sway, wo WAYLAND_DISPLAY gesetzt ist und sway\n"
    "läuft (sein Socket in SWAYSOCK oder in XDG_RUNTIME_DIR), sonst die des X-Servers\n"
    "aus DISPLAY; unter Windows die von Windows.\n"
    "Exit-Status: 0 gut, 1 keine Verbindung zum X-Server oder zu sway oder die\n"
    "Verbindung abgebrochen, 2 falscher Aufruf.\n";

constexpr cli::ProgramTexts kTexts{"fensterlot", kUsage, kHelp};

}  // namespace

std::optional<CallAnswer> AnswerCommandLine(std::span<const std::string_view> args) {
    // Holds either a UsageError or the CallArguments; std::get below would throw on the former, so
    // the error is tested first.
    const auto read = cli::ReadCallArguments(args);
    std::ostringstream out, err;
    CallAnswer answer;
    if (const auto* error = std::get_if<cli::UsageError>(&read)) {
        answer.exitCode = cli::AnswerWrongCall(kTexts, *error, err);
    } else if (const auto& call = std::get<cli::CallArguments>(read); call.request != cli::Request::Work) {
        // A request is answered before surplus words are looked at, so it wins where both were
        // read.
        answer.exitCode = cli::AnswerRequest(kTexts, call.request, out);
    } else if (!call.words.empty()) {
        // Only the first surplus word is reported: for "fensterlot a b" that is "a".
        answer.exitCode = cli::AnswerWrongCall(kTexts, cli::SurplusArgument(call.words.front()), err);
    } else {
        return std::nullopt;
    }
    answer.out = out.str();
    answer.err = err.str();
    return answer;
}

// The texts have static storage, so the reference stays valid for as long as the program runs.
const cli::ProgramTexts& ProgramTexts() { return kTexts; }

}  // namespace app
