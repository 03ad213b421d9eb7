// Which window system a session offers, from its environment: the one choice both programs follow.
#pragma once

namespace winops {

enum class SessionWindowSystem {
    Sway,          // WAYLAND_DISPLAY and SWAYSOCK set
    OtherWayland,  // WAYLAND_DISPLAY alone: a compositor that gives no window tree to a client
    X11,           // no Wayland display: the X server of DISPLAY
};

// The choice from the variables' values (null or empty: not set).
SessionWindowSystem ChooseWindowSystem(const char* waylandDisplay, const char* swaySock);
// The same from this process's environment.
SessionWindowSystem ChooseWindowSystem();

}  // namespace winops
