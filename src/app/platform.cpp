// The one place where the program's platform is chosen, from the session's environment.
#include "app/platform.h"

#include <cstdio>
#include <cstdlib>

#include "app/platforms.h"

namespace app {
namespace {

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

}  // namespace

std::unique_ptr<Platform> OpenPlatform(const char* programPath) {
    // A Wayland session is sway's when sway's IPC socket is named; other compositors give no
    // window tree to a client. X programs there are inspected by the X11 platform on Xwayland.
    if (Set("WAYLAND_DISPLAY")) {
        if (Set("SWAYSOCK")) return OpenSwayPlatform(programPath);
        std::fputs("fensterlot: dieser Wayland-Compositor wird nicht unterstützt; Fensterlot läuft unter sway "
                   "(mit SWAYSOCK) und unter X11, auch unter Xwayland: \"env -u WAYLAND_DISPLAY fensterlot\"\n",
                   stderr);
        return nullptr;
    }
    if (!Set("DISPLAY")) {
        std::fputs("fensterlot: keine X-Anzeige gesetzt (DISPLAY ist leer); in einer grafischen Sitzung starten, "
                   "oder mit einem X-Server, z. B. \"Xvfb :1 & DISPLAY=:1 fensterlot\"\n", stderr);
        return nullptr;
    }
    return OpenX11Platform(programPath, std::getenv("DISPLAY"));
}

}  // namespace app
