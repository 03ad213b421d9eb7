// What a program says, in one line, when the session's window system cannot be reached or is lost: the variable that names it, what it holds, and how to set it.
#pragma once

#include <string>
#include <string_view>

namespace cli {

// Each gives the whole line, the program's name first; a variable's value (null where it is not
// set) is shown with its control characters escaped.

// No X server answers at `display`, DISPLAY's value.
std::string NoXServerLine(std::string_view program, const char* display);
// No sway answers at `path`: SWAYSOCK's value `swaySock`, or where SWAYSOCK is not set, the socket
// of a running sway found in XDG_RUNTIME_DIR (winops/sway/sway_socket.h).
std::string NoSwayLine(std::string_view program, const char* swaySock, std::string_view path);
// A Wayland display, `waylandDisplay`, with no sway known: SWAYSOCK is not set, and XDG_RUNTIME_DIR
// (`runtimeDir`) holds no socket of a running sway of ours.
std::string OtherWaylandLine(std::string_view program, const char* waylandDisplay, const char* runtimeDir);
// The connection broke; `sentence` is the window system's own (winops/x11/x11_connection_lost.h,
// winops/sway/sway_open.h), with or without its line end.
std::string ConnectionLostLine(std::string_view program, std::string_view sentence);

}  // namespace cli
