// The one place where the program's platform is chosen, from the session's environment.
#include "app/platform.h"

#include <cstdio>
#include <cstdlib>

#include "app/platforms.h"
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
            std::fputs("fensterlot: dieser Wayland-Compositor wird nicht unterstützt; Fensterlot läuft unter sway "
                       "(mit SWAYSOCK) und unter X11, auch unter Xwayland: \"env -u WAYLAND_DISPLAY fensterlot\"\n",
                       stderr);
            return nullptr;
        case winops::SessionWindowSystem::X11:
            break;
    }
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        std::fputs("fensterlot: keine X-Anzeige gesetzt (DISPLAY ist leer); in einer grafischen Sitzung starten, "
                   "oder mit einem X-Server, z. B. \"Xvfb :1 & DISPLAY=:1 fensterlot\"\n", stderr);
        return nullptr;
    }
    return OpenX11Platform(programPath, display);
#endif
}

}  // namespace app
