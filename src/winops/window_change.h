// A change to the window tree, as a window system that follows its events reports it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "winops/records.h"

namespace winops {

// One change, in the order the window system made them. Which fields mean something depends on
// the kind; the others stay as they are made.
struct WindowChange {
    enum class Kind : std::uint8_t {
        Created,          // `rect` where it was made, `parent` the window it was made in
        Destroyed,
        Mapped,
        Unmapped,
        MovedOrResized,   // `rect` the new outer rectangle, border included, on the screen
        Restacked,        // its place among its siblings changed
        Reparented,       // `parent` the new parent, `rect` where it now lies
        ShapeChanged,
        PropertyChanged,  // `property`, and its new value (below)
    };
    Kind kind = Kind::Created;
    Hwnd window = 0;
    Rect rect{};
    Hwnd parent = 0;

    // A changed property: its name, and what it now holds. A property deleted has `deleted` set
    // and no type. Otherwise `type` names the value's type ("UTF8_STRING", "CARDINAL"); `value` is
    // the value decoded into text as the window system's own tools show it, or nullopt for a type
    // that is not decoded, of which only `size` (in bytes) is told.
    std::string property;
    bool deleted = false;
    std::string type;
    std::optional<std::string> value = std::nullopt;
    std::size_t size = 0;
};

// A text value as every backend tells it, as xprop shows a text: in quotation marks, with a
// backslash before a quotation mark or backslash in it.
inline void AppendQuotedText(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}
inline std::string QuotedText(std::string_view text) {
    std::string out;
    AppendQuotedText(out, text);
    return out;
}

}  // namespace winops
