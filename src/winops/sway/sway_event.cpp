// What one of sway's events says: which part of the desktop it is about, the change sway names, and the container.
#include "winops/sway/sway_event.h"

#include <nlohmann/json.hpp>

#include <cstdint>

#include "winops/sway/sway_ipc.h"

namespace winops::sway {
namespace {

using nlohmann::json;

SwayEvent::Source SourceOf(std::uint32_t type) {
    switch (type) {
        case kWindowEvent: return SwayEvent::Source::Window;
        case kWorkspaceEvent: return SwayEvent::Source::Workspace;
        case kOutputEvent: return SwayEvent::Source::Output;
        case kShutdownEvent: return SwayEvent::Source::Shutdown;
        default: return SwayEvent::Source::Other;
    }
}

}  // namespace

std::optional<SwayEvent> ReadSwayEvent(std::uint32_t type, std::string_view payload) {
    if ((type & kEventBit) == 0) return std::nullopt;
    SwayEvent event;
    event.source = SourceOf(type);
    const json document = json::parse(payload, nullptr, false);
    if (!document.is_object()) return event;
    if (const auto change = document.find("change"); change != document.end() && change->is_string())
        event.change = change->get<std::string>();
    const char* key = event.source == SwayEvent::Source::Workspace ? "current" : "container";
    const auto container = document.find(key);
    if (container == document.end() || !container->is_object()) return event;
    if (const auto id = container->find("id"); id != container->end() && id->is_number_integer()) {
        const std::int64_t value = id->get<std::int64_t>();
        if (value > 0 && value <= INT32_MAX) event.container = static_cast<Hwnd>(value);
    }
    if (const auto name = container->find("name"); name != container->end() && name->is_string())
        event.name = name->get<std::string>();
    return event;
}

}  // namespace winops::sway
