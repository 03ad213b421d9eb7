// The platforms the program can open, for the one place that chooses among them (platform.cpp).
#pragma once

#include <memory>
#include <string>

#include "app/platform.h"

namespace app {

// Qt keeps references to argc and argv for the application's whole life.
struct Arguments {
    explicit Arguments(const char* programPath) : path(programPath ? programPath : "fensterlot") {}
    std::string path;
    int argc = 1;
    char* argv[2] = {path.data(), nullptr};
};

// X11 on the X server `display`: Qt on its xcb plugin, XCB for the window-system operations.
std::unique_ptr<Platform> OpenX11Platform(const char* programPath, const char* display);
// Windows: the forms on Win32 controls, the Win32 backend, the capture by a low-level mouse hook.
std::unique_ptr<Platform> OpenWin32Platform(const char* programPath);
// sway: Qt on its Wayland plugin, sway's IPC for the window tree, an overlay of ours for the capture
// and the outline.
std::unique_ptr<Platform> OpenSwayPlatform(const char* programPath);

}  // namespace app
