// What fensterlot-info is asked to do, read from its arguments, and the texts it prints about itself.
#include "cli/command_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <limits>

#include "cli/handle_argument.h"
#include "cli/window_search.h"

namespace cli {
namespace {

// Turns the arguments of one call into a Command, or into a UsageError with a German message, and
// holds the usage and help texts. ReadCallArguments first sorts the arguments into options,
// options with values, and plain words; ParseCommandLine then takes the first word as the verb and
// the rest as its arguments. Checks run from general to particular: errors of the reading, help or
// version, a missing verb, options that belong to another verb, then the verb's own arguments. A
// Command is filled in step by step but reaches the caller only when its checks have passed.
constexpr std::string_view kUsage =
    "Aufruf: fensterlot-info [--json] at X Y\n"
    "        fensterlot-info [--json] window HANDLE\n"
    "        fensterlot-info [--json] tree [HANDLE]\n"
    "        fensterlot-info [--json] ancestors HANDLE\n"
    "        fensterlot-info [--json] watch [HANDLE]\n"
    "        fensterlot-info [--json] props HANDLE\n"
    "        fensterlot-info [--json] find [--name REGEX] [--class REGEX] [--instance REGEX]\n"
    "                                [--pid PID] [--all] [-i]\n"
    "        fensterlot-info [--json] pointer [--shift]\n"
    "        fensterlot-info --help | --version\n";

// Wrapped by hand and kept apart from kUsage and the parser: a new verb or option needs its place
// in both texts and in ParseCommandLine, since nothing ties them together.
constexpr std::string_view kHelp =
    "Zeigt, was ein Fenster ist, wie es das Fensterlot-Hauptfenster und die Liste der\n"
    "Tochterfenster zeigen.\n"
    "\n"
    "  at X Y          die sieben Angaben des Fensters am Bildschirmpunkt X, Y\n"
    "  window HANDLE   die sieben Angaben des Fensters HANDLE\n"
    "  tree [HANDLE]   HANDLE (ohne: das Wurzelfenster) und alle Nachkommen, eine Zeile\n"
    "                  je Fenster, zwei Leerzeichen Einzug je Ebene\n"
    "  ancestors HANDLE\n"
    "                  HANDLE und seine Eltern bis zum Wurzelfenster, eine Zeile je\n"
    "                  Fenster, HANDLE zuerst\n"
    "  watch [HANDLE]  eine Zeile je Änderung an HANDLE und seinen Nachkommen (ohne: am\n"
    "                  ganzen Bildschirm), sobald sie geschieht, bis Strg+C oder SIGTERM\n"
    "  props HANDLE    alles, was das Fenstersystem über HANDLE sagt: jede Eigenschaft mit\n"
    "                  Name, Typ, Format und Wert, dann die Attribute\n"
    "  find            die Fenster, auf die alles Angegebene passt, eine Zeile je Fenster\n"
    "                  in der Reihenfolge von tree: --name, --class, --instance mit einem\n"
    "                  regulären Ausdruck (ECMAScript, irgendwo im Text), --pid mit der\n"
    "                  Nummer des Prozesses; nur Programmfenster, mit --all jedes Fenster;\n"
    "                  -i ohne Unterschied von Groß- und Kleinschreibung\n"
    "  pointer         wo der Zeiger steht und die sieben Angaben des Fensters darunter;\n"
    "                  mit --shift das Programmfenster, wie Umschalt im Hauptfenster\n"
    "  --json          dasselbe als JSON, mit den rohen Werten: null für ein Fenster\n"
    "                  ohne Text oder ohne eigene Klasse; dazu je Fenster x, y, width,\n"
    "                  height (das äußere Rechteck mit Rand), border_width, map_state\n"
    "                  und instance\n"
    "  --help, -h      diese Hilfe\n"
    "  --version       die Version\n"
    "\n"
    "HANDLE ist dezimal (\" 4660\", \"4660\", \"-200\") oder hexadezimal mit 0x (\"0x1234\");\n"
    "at und window zeigen hWnd und Parenthwnd dezimal, die hexadezimale Form dahinter.\n"
    "Gefragt wird sway, wo WAYLAND_DISPLAY gesetzt ist und sway läuft (sein Socket in\n"
    "SWAYSOCK oder in XDG_RUNTIME_DIR), sonst der X-Server aus DISPLAY; unter Windows\n"
    "Windows selbst.\n"
    "Exit-Status: 0 gut, 1 kein solches Fenster, keine Verbindung zum X-Server oder zu\n"
    "sway oder die Verbindung abgebrochen, 2 falscher Aufruf.\n";

constexpr ProgramTexts kTexts{"fensterlot-info", kUsage, kHelp};

// Being listed here only makes an option known to ReadCallArguments; which verb it may stand with
// is decided in ParseCommandLine. Help and version are not listed, as they come back in the call's
// request.
constexpr std::array<std::string_view, 4> kOwnOptions{"--json", "--all", "-i", "--shift"};
// These come back paired with their values. ParseCommandLine accepts them for find alone.
constexpr std::array<std::string_view, 4> kValueOptions{"--name", "--class", "--instance", "--pid"};

// A screen coordinate: a decimal integer as a point packs it, signed 16 bits.
std::optional<int> ParseCoordinate(std::string_view text) {
    int value = 0;
    // The test for empty text must come first, as front() needs at least one character.
    if (text.empty() || text.front() == '+') return std::nullopt;
    // from_chars skips no blanks and stops at the first character that is no digit, so " 5" fails
    // outright and "12x" stops at the x, which the comparison with the end of the text then
    // rejects.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // Read as an int first so that the bounds can be checked here: "-32768" passes, while "40000"
    // parses well and is turned down.
    if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return value;
}

UsageError Wrong(std::string message) { return UsageError{std::move(message)}; }

// A process id: a positive decimal integer.
std::optional<winops::Htask> ParseProcessId(std::string_view text) {
    winops::Htask value = 0;
    if (text.empty() || text.front() == '+') return std::nullopt;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too large for the type sets error, trailing characters leave end short of the
    // text's end, and "0" or "-5" parse but fail the last test.
    if (error != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
    return value;
}

}  // namespace

std::variant<Command, UsageError> ParseCommandLine(std::span<const std::string_view> args) {
    const auto read = ReadCallArguments(args, kOwnOptions, kValueOptions);
    if (const auto* error = std::get_if<UsageError>(&read)) return *error;
    // A reference into read, which therefore has to live as long as call is used.
    const CallArguments& call = std::get<CallArguments>(read);
    Command command;
    const auto given = [&call](std::string_view option) {
        return std::find(call.options.begin(), call.options.end(), option) != call.options.end();
    };
    command.json = given("--json");
    // Decided before the words are looked at, so that a call with --help alone is not refused for
    // its missing verb.
    if (call.request != Request::Work) {
        command.action = call.request == Request::Help ? Action::Help : Action::Version;
        return command;
    }
    const std::span<const std::string_view> words = call.words;
    // Guards front() and subspan(1) below, which need at least one word.
    if (words.empty()) return Wrong("kein Befehl angegeben");

    const std::string_view verb = words.front();
    const std::span<const std::string_view> rest = words.subspan(1);
    // The options of one command only.
    for (const std::string_view option : call.options) {
        // Checked before the verb itself is known to be valid: "foo --all" is told that --all
        // belongs to find, not that foo is unknown. An option without a rule here, as --json, goes
        // with any verb.
        if ((option == "--all" || option == "-i") && verb != "find") return Wrong(Quoted(option) + " gilt nur für find");
        if (option == "--shift" && verb != "pointer") return Wrong(Quoted(option) + " gilt nur für pointer");
    }
    // Only the first such option is named, even when several were given.
    if (!call.values.empty() && verb != "find") return Wrong(Quoted(call.values.front().first) + " gilt nur für find");
    if (verb == "find") {
        if (!rest.empty()) return SurplusArgument(rest.front());
        command.action = Action::Find;
        command.find.all = given("--all");
        command.find.ignoreCase = given("-i");
        for (const auto& [option, value] : call.values) {
            if (option == "--pid") {
                const auto pid = ParseProcessId(value);
                if (!pid) return Wrong("--pid braucht die Nummer eines Prozesses, nicht " + Quoted(value));
                command.find.pid = *pid;
                continue;
            }
            // Picks the field that the value goes to. The last branch takes whatever is left,
            // which is --instance as long as kValueOptions holds these four; a further value
            // option needs its own case, or its text would land in instance.
            std::optional<std::string>& pattern = option == "--name"    ? command.find.name
                                                  : option == "--class" ? command.find.className
                                                                        : command.find.instance;
            // Copied, so that the filter owns its text. Should an option come twice in the values,
            // the later one replaces the earlier.
            pattern = std::string(value);
        }
        // The search is built only to learn whether the filter can be used, and is then dropped: a
        // filter that Make refuses ends as a wrong call already here. It has to follow the loop,
        // when the filter is complete.
        if (const auto search = WindowSearch::Make(command.find); std::holds_alternative<UsageError>(search))
            return std::get<UsageError>(search);
        return command;
    }
    if (verb == "pointer") {
        if (!rest.empty()) return SurplusArgument(rest.front());
        command.action = Action::Pointer;
        command.shift = given("--shift");
        return command;
    }
    if (verb == "at") {
        if (rest.size() != 2) return Wrong("at braucht zwei Zahlen: X Y");
        const auto x = ParseCoordinate(rest[0]);
        const auto y = ParseCoordinate(rest[1]);
        // One message serves both numbers, whichever of them failed.
        if (!x || !y) return Wrong("at braucht ganze Zahlen von -32768 bis 32767: X Y");
        command.action = Action::At;
        command.x = *x;
        command.y = *y;
        return command;
    }
    // The handle argument: its value, and its text as written, which the messages name.
    auto take = [&](std::string_view text) -> std::optional<UsageError> {
        // The result reads the other way round from the parsers above: a value means failure,
        // nullopt success. Handle and text are set together, after the error has been ruled out:
        // "0x1234" gives the handle 4660 and keeps "0x1234" as its text.
        auto value = ReadHandleArgument(text);
        if (auto* error = std::get_if<UsageError>(&value)) return *error;
        command.handle = std::get<winops::Hwnd>(value);
        command.handleText = std::string(text);
        return std::nullopt;
    };
    if (verb == "window" || verb == "ancestors" || verb == "props") {
        // Exactly one argument makes rest[0] valid and ensures that these three actions carry a
        // handle.
        if (rest.size() != 1) return Wrong(std::string(verb) + " braucht genau ein HANDLE");
        if (auto error = take(rest[0])) return *error;
        command.action = verb == "window" ? Action::Window : verb == "ancestors" ? Action::Ancestors : Action::Props;
        return command;
    }
    if (verb == "tree" || verb == "watch") {
        if (rest.size() > 1) return Wrong(std::string(verb) + " nimmt höchstens ein HANDLE");
        command.action = verb == "tree" ? Action::Tree : Action::Watch;
        // Without an argument the handle stays unset and its text empty, which stands for the
        // whole screen.
        if (rest.size() == 1) {
            if (auto error = take(rest[0])) return *error;
        }
        return command;
    }
    // Verbs are compared exactly, so "Tree" ends here too.
    return Wrong("unbekannter Befehl " + Quoted(verb));
}

const ProgramTexts& InfoTexts() { return kTexts; }

}  // namespace cli
