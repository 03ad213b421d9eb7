// What a program says, in one line, when the session's window system cannot be reached or is lost: the variable that names it, what it holds, and how to set it.
#pragma once

#include <string>
#include <string_view>

namespace cli {

// Each gives the whole line, the program's name first; a variable's value (null where it is not
// set) is shown with its control characters escaped.

// No X server answers at `display`, DISPLAY's value.
std::string NoXServerLine(std::string_view program, const char* display);
// No sway answers at `swaySock`, SWAYSOCK's value.
std::string NoSwayLine(std::string_view program, const char* swaySock);
// A Wayland display, `waylandDisplay`, of a compositor other than sway: SWAYSOCK is not set.
std::string OtherWaylandLine(std::string_view program, const char* waylandDisplay);
// The connection broke; `sentence` is the window system's own (winops/x11/x11_connection_lost.h,
// winops/sway/sway_open.h), with or without its line end.
std::string ConnectionLostLine(std::string_view program, std::string_view sentence);

}  // namespace cli
