// The one place where the program's platform is chosen, from the session's environment.
#include "app/platform.h"

#include <cstdio>
#include <cstdlib>

#include "app/command_line.h"
#include "app/platforms.h"
#include "cli/session_messages.h"
#include "winops/window_system_choice.h"

namespace app {

std::unique_ptr<Platform> OpenPlatform(const char* programPath) {
#ifdef _WIN32
    // One window system on Windows, whatever the environment holds (under Wine, the Unix one's).
    return OpenWin32Platform(programPath);
#else
    // Other compositors than sway give no window tree to a client. X programs there are
    // inspected by the X11 platform on Xwayland.
    switch (winops::ChooseWindowSystem()) {
        case winops::SessionWindowSystem::Sway:
            return OpenSwayPlatform(programPath);
        case winops::SessionWindowSystem::OtherWayland:
            std::fputs(cli::OtherWaylandLine(ProgramTexts().name, std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_RUNTIME_DIR")).c_str(), stderr);
            return nullptr;
        case winops::SessionWindowSystem::X11:
            break;
    }
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        std::fputs(cli::NoXServerLine(ProgramTexts().name, display).c_str(), stderr);
        return nullptr;
    }
    return OpenX11Platform(programPath, display);
#endif
}

}  // namespace app
