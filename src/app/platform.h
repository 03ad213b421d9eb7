// The one place where the program's window system and forms toolkit are chosen.
#pragma once

#include <functional>
#include <memory>

#include "forms/forms.h"
#include "winops/window_system.h"

namespace app {

// A toolkit and the window system it runs on, open together and closed together.
class Platform {
public:
    virtual ~Platform() = default;
    virtual forms::Toolkit& toolkit() = 0;
    virtual winops::WindowSystem& windowSystem() = 0;
    // Runs the start-up routine `start`, then delivers events until the last window goes, and gives
    // the exit code. A platform whose windows must wait for an answer before they are placed runs
    // `start` once it has come, from the event loop.
    virtual int Run(const std::function<void()>& start) {
        start();
        return toolkit().Run();
    }
};

// Opens the platform of the session: on Windows, Win32; elsewhere sway where WAYLAND_DISPLAY and
// SWAYSOCK are set, else X11 on DISPLAY. Where it cannot, it writes one line to stderr that says why and what to do, and gives
// null. `programPath` is the program's argv[0] (null where there is none); the command line has
// been answered before (command_line.h), and nothing past the program's name reaches the toolkit.
std::unique_ptr<Platform> OpenPlatform(const char* programPath);

}  // namespace app
