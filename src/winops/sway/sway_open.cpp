// Opening the sway window system for the programs, and what they ask of it as such.
#include "winops/sway/sway_open.h"

#include <cstdlib>
#include <utility>

#include "winops/sway/sway_window_system.h"

namespace winops::sway {

std::unique_ptr<WindowSystem> OpenSwayWindowSystem(Overlay* overlay, PointerDelivery* delivery) {
    const char* path = std::getenv("SWAYSOCK");
    if (!path || !*path) return nullptr;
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

}  // namespace winops::sway
