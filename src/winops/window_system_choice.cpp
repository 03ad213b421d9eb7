// Which window system a session offers, from its environment.
#include "winops/window_system_choice.h"

#include <cstdlib>

namespace winops {
namespace {

bool Set(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace

SessionWindowSystem ChooseWindowSystem(const char* waylandDisplay, const char* swaySock) {
    // sway's socket without a Wayland display is left over in an X session.
    if (!Set(waylandDisplay)) return SessionWindowSystem::X11;
    return Set(swaySock) ? SessionWindowSystem::Sway : SessionWindowSystem::OtherWayland;
}

SessionWindowSystem ChooseWindowSystem() {
    return ChooseWindowSystem(std::getenv("WAYLAND_DISPLAY"), std::getenv("SWAYSOCK"));
}

}  // namespace winops
