// What a program says, in one line, when the session's window system cannot be reached or is lost: the variable that names it, what it holds, and how to set it.
#include "cli/session_messages.h"

#include "cli/program_call.h"
#include "winops/control_escape.h"

namespace cli {
namespace {

// "NAME=value", "NAME ist leer" or "NAME ist nicht gesetzt".
std::string Holds(std::string_view name, const char* value) {
    if (value == nullptr) return std::string(name) + " ist nicht gesetzt";
    if (*value == '\0') return std::string(name) + " ist leer";
    return std::string(name) + "=" + winops::EscapeControlCharacters(value);
}

bool Set(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace

std::string NoXServerLine(std::string_view program, const char* display) {
    if (!Set(display))
        return MessageLine(program, "keine X-Anzeige, " + Holds("DISPLAY", display) +
                                        "; in einer grafischen Sitzung starten oder DISPLAY auf einen X-Server "
                                        "setzen, z. B. \"export DISPLAY=:0\" (ohne Sitzung: \"Xvfb :1 & export "
                                        "DISPLAY=:1\")");
    return MessageLine(program, "die X-Anzeige " + Holds("DISPLAY", display) +
                                    " antwortet nicht; läuft dort ein X-Server, und ist der Zugriff erlaubt (xhost, "
                                    "XAUTHORITY)? Sonst DISPLAY auf einen laufenden X-Server setzen, z. B. \"export "
                                    "DISPLAY=:0\"");
}

std::string NoSwayLine(std::string_view program, const char* swaySock, std::string_view path) {
    if (Set(swaySock))
        return MessageLine(program, "sway antwortet nicht an " + Holds("SWAYSOCK", swaySock) +
                                        "; läuft sway, und ist das sein Socket? Sonst SWAYSOCK auf den Socket von "
                                        "sway setzen (sway-ipc.*.sock in XDG_RUNTIME_DIR)");
    return MessageLine(program, "sway antwortet nicht an seinem Socket " + winops::EscapeControlCharacters(path) +
                                    " (" + Holds("SWAYSOCK", swaySock) +
                                    ", gefunden in XDG_RUNTIME_DIR); sonst SWAYSOCK auf den Socket von sway setzen");
}

std::string OtherWaylandLine(std::string_view program, const char* waylandDisplay, const char* runtimeDir) {
    const std::string where = Set(runtimeDir) ? "in " + Holds("XDG_RUNTIME_DIR", runtimeDir) +
                                                    " liegt kein Socket eines laufenden sway"
                                              : Holds("XDG_RUNTIME_DIR", runtimeDir);
    return MessageLine(program, "dieser Wayland-Compositor wird nicht unterstützt (" +
                                    Holds("WAYLAND_DISPLAY", waylandDisplay) + ", " + Holds("SWAYSOCK", nullptr) +
                                    ", " + where +
                                    "); unterstützt sind sway (WAYLAND_DISPLAY gesetzt, SWAYSOCK oder der Socket "
                                    "von sway in XDG_RUNTIME_DIR) und X11 (DISPLAY), auch unter Xwayland: \"env -u "
                                    "WAYLAND_DISPLAY " +
                                    std::string(program) + "\"");
}

std::string ConnectionLostLine(std::string_view program, std::string_view sentence) {
    if (!sentence.empty() && sentence.back() == '\n') sentence.remove_suffix(1);
    return MessageLine(program, sentence);
}

}  // namespace cli
