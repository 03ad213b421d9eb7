// sway's window and workspace events, on a connection of their own: whether anything has changed since asked last.
#include "winops/sway/sway_events.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace winops::sway {

// Reduces a stream of subscribed events to one yes or no: Subscribe hands over a connection only
// once sway has confirmed the subscription, and Changed then drains it, looking at message types
// and never at payloads.
std::unique_ptr<SwayEvents> SwayEvents::Subscribe(const std::string& path) {
    std::unique_ptr<SwayIpc> ipc = SwayIpc::Connect(path);
    if (!ipc) return nullptr;
    const std::optional<std::string> reply = ipc->Ask(kSubscribe, R"(["window","workspace"])");
    if (!reply) return nullptr;
    // With exceptions off, malformed JSON gives a discarded value, which is no object and so ends
    // in null below.
    const nlohmann::json answer = nlohmann::json::parse(*reply, nullptr, false);
    const auto success = answer.is_object() ? answer.find("success") : answer.end();
    if (success == answer.end() || *success != true) return nullptr;
    return std::unique_ptr<SwayEvents>(new SwayEvents(std::move(ipc)));
}

bool SwayEvents::Changed() {
    bool changed = false;
    // Emptying the queue makes three waiting events count as one change, so they do not answer
    // later calls too.
    while (!ipc_->Broken() && ipc_->Pending()) {
        const std::optional<IpcMessage> message = ipc_->Receive();
        changed = changed || !message || (message->type & kEventBit) != 0;
    }
    return changed || ipc_->Broken();
}

}  // namespace winops::sway
