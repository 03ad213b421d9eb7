// Which window system a session offers, from its environment.
#include "winops/window_system_choice.h"

#include <cstdlib>

#ifndef _WIN32
#include "winops/sway/sway_socket.h"
#endif

namespace winops {
namespace {

bool Set(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace

SessionWindowSystem ChooseWindowSystem(const char* waylandDisplay, const char* swaySock) {
    // sway's socket without a Wayland display is left over in an X session.
    if (!Set(waylandDisplay)) return SessionWindowSystem::X11;
    return Set(swaySock) ? SessionWindowSystem::Sway : SessionWindowSystem::OtherWayland;
}

#ifndef _WIN32
SessionWindowSystem ChooseWindowSystem() {
    return ChooseWindowSystem(std::getenv("WAYLAND_DISPLAY"), sway::SwaySocketPath().c_str());
}
#endif

}  // namespace winops
