// fensterlot-highlight on X11: the display from DISPLAY, SIGINT and SIGTERM read from a signalfd beside the connection.
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <optional>

#include "cli/session_messages.h"
#include "tools/end_signals.h"
#include "tools/highlight_command_line.h"
#include "tools/highlight_platform.h"
#include "winops/x11/x11_connection_lost.h"
#include "winops/x11/x11_open.h"

namespace tools {
namespace {

class X11Highlight final : public HighlightPlatform {
public:
    // The display opened once SIGPIPE is ignored; opened() tells whether it could be.
    X11Highlight() : ws_(winops::x11::OpenX11WindowSystem()) {}
    bool opened() const { return ws_ != nullptr; }
    winops::WindowSystem& ws() override { return *ws_; }
    void HoldEndRequests() override {
        if (!signals_) signals_.emplace();
    }
    bool Wait(double seconds) override;
    bool Broken() const override { return winops::x11::ConnectionBroken(*ws_); }
    std::string_view LostLine() const override { return winops::x11::kConnectionLostLine; }

private:
    const winops::x11::BrokenPipeIgnored brokenPipeIgnored_;  // first: the connection goes before it
    std::unique_ptr<winops::WindowSystem> ws_;
    std::optional<EndSignals> signals_;
};

// Ends early with false when the X server goes away meanwhile.
bool X11Highlight::Wait(double seconds) {
    HoldEndRequests();
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) return true;
        pollfd fds[] = {{signals_->fd(), POLLIN, 0}, {winops::x11::ConnectionFileDescriptor(*ws_), POLLIN, 0}};
        if (poll(fds, 2, static_cast<int>(std::min<long long>(left, INT_MAX))) < 0) continue;
        if (fds[0].revents != 0) return true;
        // The server spoke (an event nobody asked for) or hung up: a round trip tells which.
        if (fds[1].revents != 0 && !winops::x11::ConnectionHolds(*ws_)) return false;
    }
}

}  // namespace

std::unique_ptr<HighlightPlatform> OpenHighlightPlatform(std::string& whyNot) {
    auto platform = std::make_unique<X11Highlight>();
    if (!platform->opened()) {
        whyNot = cli::NoXServerLine(HighlightTexts().name, std::getenv("DISPLAY"));
        return nullptr;
    }
    return platform;
}

}  // namespace tools
