// sway's window, workspace and output events, on a connection of their own: whether anything has changed since asked last.
#include "winops/sway/sway_events.h"

#include <nlohmann/json.hpp>

#include <utility>

#include "winops/sway/sway_event.h"

namespace winops::sway {
namespace {

bool Subscribed(SwayIpc& ipc, const char* events) {
    const std::optional<std::string> reply = ipc.Ask(kSubscribe, events);
    if (!reply) return false;
    const nlohmann::json answer = nlohmann::json::parse(*reply, nullptr, false);
    const auto success = answer.is_object() ? answer.find("success") : answer.end();
    return success != answer.end() && *success == true;
}

}  // namespace

std::unique_ptr<SwayEvents> SwayEvents::Subscribe(const std::string& path) {
    std::unique_ptr<SwayIpc> ipc = SwayIpc::Connect(path);
    if (!ipc || !Subscribed(*ipc, R"(["window","workspace"])")) return nullptr;
    // Output events on their own: sway 1.7 knows none and refuses a subscription that names
    // them; a new output shows there as a workspace's event.
    if (!Subscribed(*ipc, R"(["output"])") && ipc->Broken()) return nullptr;
    return std::unique_ptr<SwayEvents>(new SwayEvents(std::move(ipc)));
}

bool SwayEvents::Changed() {
    bool changed = false;
    while (!ipc_->Broken() && ipc_->Pending()) {
        const std::optional<IpcMessage> message = ipc_->Receive();
        if (!message) break;
        const std::optional<SwayEvent> event = ReadSwayEvent(message->type, message->payload);
        changed = changed || !event || event->ChangesTree();
    }
    return changed || ipc_->Broken();
}

}  // namespace winops::sway
