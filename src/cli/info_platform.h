// Which window system fensterlot-info asks, chosen once from the environment, and that window system opened.
#pragma once

#include <iosfwd>
#include <memory>
#include <string_view>

#include "winops/window_system.h"

namespace cli {

enum class InfoBackend {
    Sway,                // WAYLAND_DISPLAY and SWAYSOCK
    UnsupportedWayland,  // WAYLAND_DISPLAY alone: another compositor, whose windows we cannot ask
    X11,                 // no Wayland display: the X server of DISPLAY
};

// The choice, from the variables' values (null or empty: not set).
InfoBackend ChooseInfoBackend(const char* waylandDisplay, const char* swaySock);

// The window system open, with what fensterlot-info needs beside it. While it lives, SIGPIPE is
// ignored: a write to a server or a pipe that has gone fails instead of ending the program.
class InfoPlatform {
public:
    virtual ~InfoPlatform() = default;
    virtual winops::WindowSystem& ws() = 0;
    // The top of the chain of parents above every window: the start of a tree without handle.
    virtual winops::Hwnd Root() = 0;
    // Whether the connection has broken, so that the answers since are no result; and the one line
    // said on stderr then.
    virtual bool Broken() const = 0;
    virtual std::string_view LostLine() const = 0;
};

// The window system the environment names, opened; null, with one line on `err` saying why, when
// it is not supported or cannot be reached.
std::unique_ptr<InfoPlatform> OpenInfoPlatform(std::ostream& err);

}  // namespace cli
