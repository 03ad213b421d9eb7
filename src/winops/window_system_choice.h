// Which window system a session offers, from its environment: the one choice both programs follow.
#pragma once

namespace winops {

enum class SessionWindowSystem {
    Sway,          // WAYLAND_DISPLAY set, and sway's socket known (sway/sway_socket.h)
    OtherWayland,  // WAYLAND_DISPLAY alone: a compositor that gives no window tree to a client
    X11,           // no Wayland display: the X server of DISPLAY
};

// The choice from WAYLAND_DISPLAY's value and the path of sway's socket (null or empty: not set,
// none found).
SessionWindowSystem ChooseWindowSystem(const char* waylandDisplay, const char* swaySock);
#ifndef _WIN32
// The same from this process's environment: SWAYSOCK, else the socket of the user's running sway.
SessionWindowSystem ChooseWindowSystem();
#endif

}  // namespace winops
