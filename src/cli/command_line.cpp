// What fensterlot-info is asked to do, read from its arguments, and the texts it prints about itself.
#include "cli/command_line.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>

#include "cli/handle_argument.h"

namespace cli {
namespace {

constexpr std::string_view kUsage =
    "Aufruf: fensterlot-info [--json] at X Y\n"
    "        fensterlot-info [--json] window HANDLE\n"
    "        fensterlot-info [--json] tree [HANDLE]\n"
    "        fensterlot-info [--json] ancestors HANDLE\n"
    "        fensterlot-info [--json] watch [HANDLE]\n"
    "        fensterlot-info --help | --version\n";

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

constexpr std::array<std::string_view, 1> kOwnOptions{"--json"};

// A screen coordinate: a decimal integer as a point packs it, signed 16 bits.
std::optional<int> ParseCoordinate(std::string_view text) {
    int value = 0;
    if (text.empty() || text.front() == '+') return std::nullopt;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return value;
}

UsageError Wrong(std::string message) { return UsageError{std::move(message)}; }

}  // namespace

std::variant<Command, UsageError> ParseCommandLine(std::span<const std::string_view> args) {
    const auto read = ReadCallArguments(args, kOwnOptions);
    if (const auto* error = std::get_if<UsageError>(&read)) return *error;
    const CallArguments& call = std::get<CallArguments>(read);
    Command command;
    command.json = !call.options.empty();
    if (call.request != Request::Work) {
        command.action = call.request == Request::Help ? Action::Help : Action::Version;
        return command;
    }
    const std::span<const std::string_view> words = call.words;
    if (words.empty()) return Wrong("kein Befehl angegeben");

    const std::string_view verb = words.front();
    const std::span<const std::string_view> rest = words.subspan(1);
    if (verb == "at") {
        if (rest.size() != 2) return Wrong("at braucht zwei Zahlen: X Y");
        const auto x = ParseCoordinate(rest[0]);
        const auto y = ParseCoordinate(rest[1]);
        if (!x || !y) return Wrong("at braucht ganze Zahlen von -32768 bis 32767: X Y");
        command.action = Action::At;
        command.x = *x;
        command.y = *y;
        return command;
    }
    // The handle argument: its value, and its text as written, which the messages name.
    auto take = [&](std::string_view text) -> std::optional<UsageError> {
        auto value = ReadHandleArgument(text);
        if (auto* error = std::get_if<UsageError>(&value)) return *error;
        command.handle = std::get<winops::Hwnd>(value);
        command.handleText = std::string(text);
        return std::nullopt;
    };
    if (verb == "window" || verb == "ancestors") {
        if (rest.size() != 1) return Wrong(std::string(verb) + " braucht genau ein HANDLE");
        if (auto error = take(rest[0])) return *error;
        command.action = verb == "window" ? Action::Window : Action::Ancestors;
        return command;
    }
    if (verb == "tree" || verb == "watch") {
        if (rest.size() > 1) return Wrong(std::string(verb) + " nimmt höchstens ein HANDLE");
        command.action = verb == "tree" ? Action::Tree : Action::Watch;
        if (rest.size() == 1) {
            if (auto error = take(rest[0])) return *error;
        }
        return command;
    }
    return Wrong("unbekannter Befehl " + Quoted(verb));
}

const ProgramTexts& InfoTexts() { return kTexts; }

}  // namespace cli
