// What one of sway's events says: which part of the desktop it is about, the change sway names, and the container.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "winops/records.h"

namespace winops::sway {

// The event types sway sends (the message type with the event bit set).
inline constexpr std::uint32_t kWorkspaceEvent = 0x80000000u;
inline constexpr std::uint32_t kOutputEvent = 0x80000001u;
inline constexpr std::uint32_t kWindowEvent = 0x80000003u;
inline constexpr std::uint32_t kShutdownEvent = 0x80000006u;

struct SwayEvent {
    enum class Source : std::uint8_t {
        Window,     // a view: "new", "close", "focus", "title", "fullscreen_mode", "move", "floating", ...
        Workspace,  // "init", "empty", "focus", "move", "rename", "urgent", "reload"
        Output,     // an output came, went or changed
        Shutdown,   // sway is ending
        Other,      // mode, bar, binding, tick: nothing of the tree
    };
    Source source = Source::Other;
    std::string change;  // sway's word for it; empty where the payload names none
    // The container it is about: a window event's "container", a workspace event's "current";
    // 0 where the payload names none with a valid id.
    Hwnd container = 0;
    std::string name;  // that container's name (a view's title), empty where it has none

    // Whether sway's tree may look otherwise after it.
    bool ChangesTree() const { return source != Source::Other; }
};

// The event of type `type` (event bit set) with the JSON `payload`; nullopt for a message that is
// no event. A payload that is no JSON object, or that JSON cannot read (a title's ill-formed
// UTF-8), still tells where it comes from: only the change and the container stay unknown.
std::optional<SwayEvent> ReadSwayEvent(std::uint32_t type, std::string_view payload);

}  // namespace winops::sway
