// Fuzzes reading sway's events: whatever the type and payload, a reading that names a container names a valid one, and a reply is never an event.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "winops/sway/sway_event.h"
#include "winops/sway/sway_ipc.h"

namespace {

void Check(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "broken: %s\n", property);
    std::abort();
}

}  // namespace

// The first four bytes are the message type (little-endian, as sway sends it), the rest the payload.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    std::uint32_t type = 0;
    std::memcpy(&type, data, 4);
    const std::string_view payload(reinterpret_cast<const char*>(data) + 4, size - 4);
    const auto event = winops::sway::ReadSwayEvent(type, payload);
    Check(event.has_value() == ((type & winops::sway::kEventBit) != 0), "an event exactly where the bit is set");
    if (!event) return 0;
    using Source = winops::sway::SwayEvent::Source;
    const Source expected = type == winops::sway::kWindowEvent      ? Source::Window
                            : type == winops::sway::kWorkspaceEvent ? Source::Workspace
                            : type == winops::sway::kOutputEvent    ? Source::Output
                            : type == winops::sway::kShutdownEvent  ? Source::Shutdown
                                                                    : Source::Other;
    Check(event->source == expected, "the source is the type's");
    Check(event->container >= 0, "a container id is positive or none");
    // What the reading tells comes from the payload.
    Check(event->container == 0 || payload.find("id") != std::string_view::npos, "a container only from an id");
    Check(event->change.size() <= payload.size() && event->name.size() <= payload.size(), "texts from the payload");
    return 0;
}
