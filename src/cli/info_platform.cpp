// The window system fensterlot-info asks, as the session offers it, opened.
#include "cli/info_platform.h"

#include <cstdlib>
#include <ostream>
#include <utility>

#include "cli/command_line.h"
#include "cli/session_messages.h"
#include "winops/sway/sway_open.h"
#include "winops/sway/sway_socket.h"
#include "winops/window_system_choice.h"
#include "winops/x11/x11_connection_lost.h"
#include "winops/x11/x11_open.h"

namespace cli {
namespace {

// Picks the backend for the session, sway or X11, opens it and wraps it behind one interface, so
// that callers can ask for windows, the root and the state of the connection without knowing which
// they got. Each wrapper owns its window system and passes the questions on to it. When nothing
// can be opened, the reason has already gone to the error stream and the result is null.
class X11Info final : public InfoPlatform {
public:
    explicit X11Info(std::unique_ptr<winops::WindowSystem> ws) : ws_(std::move(ws)) {}
    winops::WindowSystem& ws() override { return *ws_; }
    // The screen's root, as the connection's set-up told it.
    winops::Hwnd Root() override { return winops::x11::RootWindow(*ws_); }
    bool Broken() const override { return winops::x11::ConnectionBroken(*ws_); }
    std::string_view LostLine() const override { return winops::x11::kConnectionLostLine; }

private:
    // Members are destroyed in reverse order of declaration: with the two swapped, the guard would
    // end before the connection closes, and a last write to a server that has gone could raise
    // SIGPIPE.
    const winops::x11::BrokenPipeIgnored brokenPipeIgnored_;  // first: the connection goes before it
    std::unique_ptr<winops::WindowSystem> ws_;
};

class SwayInfo final : public InfoPlatform {
public:
    explicit SwayInfo(std::unique_ptr<winops::WindowSystem> ws) : ws_(std::move(ws)) {}
    winops::WindowSystem& ws() override { return *ws_; }
    winops::Hwnd Root() override { return winops::sway::SwayRootWindow(*ws_); }
    bool Broken() const override { return winops::sway::SwayConnectionBroken(*ws_); }
    std::string_view LostLine() const override { return winops::sway::SwayLostLine(*ws_); }

private:
    const winops::x11::BrokenPipeIgnored brokenPipeIgnored_;  // for the output: sway's socket never raises it
    std::unique_ptr<winops::WindowSystem> ws_;
};

}  // namespace

std::unique_ptr<InfoPlatform> OpenInfoPlatform(std::ostream& err) {
    const std::string_view program = InfoTexts().name;
    switch (winops::ChooseWindowSystem()) {
        case winops::SessionWindowSystem::Sway:
            // A sway session that cannot be opened ends in null below; X11 is not tried in its
            // place.
            if (auto ws = winops::sway::OpenSwayWindowSystem()) return std::make_unique<SwayInfo>(std::move(ws));
            err << NoSwayLine(program, std::getenv("SWAYSOCK"), winops::sway::SwaySocketPath());
            return nullptr;
        case winops::SessionWindowSystem::OtherWayland:
            err << OtherWaylandLine(program, std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_RUNTIME_DIR"));
            return nullptr;
        case winops::SessionWindowSystem::X11:
            // Leaves the switch for the X11 opening below it.
            break;
    }
    if (auto ws = winops::x11::OpenX11WindowSystem(nullptr)) return std::make_unique<X11Info>(std::move(ws));
    err << NoXServerLine(program, std::getenv("DISPLAY"));
    return nullptr;
}

}  // namespace cli
