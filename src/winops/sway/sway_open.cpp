// Opening the sway window system for the programs, and what they ask of it as such.
#include "winops/sway/sway_open.h"

#include <string>
#include <utility>

#include "winops/sway/sway_ipc_frame.h"
#include "winops/sway/sway_reply_check.h"
#include "winops/sway/sway_socket.h"
#include "winops/sway/sway_window_system.h"

namespace winops::sway {

// Builds the sway backend on one connection for questions and another for events. The other
// functions get back from a plain WindowSystem to that backend by dynamic_cast, so a window system
// of another kind yields false, 0 or the ordinary lost line. The assertion ties the bounds to the
// message, which spells their numbers out as text.
static_assert(kLargestPayload == 16u << 20 && kMostValues == 1000000 && kDeepestNesting == 1000, "kSwayReplyOverLimitLine names the bounds");

// The path is looked up once, so that both connections go to the same socket.
std::unique_ptr<WindowSystem> OpenSwayWindowSystem(Overlay* overlay, PointerDelivery* delivery) {
    const std::string path = SwaySocketPath();
    if (path.empty()) return nullptr;
    std::unique_ptr<SwayIpc> ipc = SwayIpc::Connect(path);
    if (!ipc) return nullptr;
    return std::make_unique<SwayWindowSystem>(std::move(ipc), SwayEvents::Subscribe(path), overlay, delivery);
}

bool SwayConnectionBroken(const WindowSystem& ws) {
    const auto* sway = dynamic_cast<const SwayWindowSystem*>(&ws);
    return sway != nullptr && sway->Broken();
}

Hwnd SwayRootWindow(WindowSystem& ws) {
    auto* sway = dynamic_cast<SwayWindowSystem*>(&ws);
    return sway != nullptr ? sway->Root() : 0;
}

// Every failure but OverLimit gets the ordinary line, and so does a connection still whole.
std::string_view SwayLostLine(const WindowSystem& ws) {
    const auto* sway = dynamic_cast<const SwayWindowSystem*>(&ws);
    return sway != nullptr && sway->Failure() == IpcFailure::OverLimit ? kSwayReplyOverLimitLine
                                                                       : kSwayConnectionLostLine;
}

}  // namespace winops::sway
