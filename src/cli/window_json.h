// The parts of a window's JSON object that every command writes alike: raw texts and attributes.
#pragma once

#include <optional>
#include <string_view>

#include "cli/json_writer.h"
#include "cli/tree_writer.h"
#include "cli/window_reading.h"
#include "winops/records.h"

namespace cli {

// A class or text as it came, or null where the window has none: never a fallback for showing.
void WriteRawText(JsonWriter& json, std::optional<std::string_view> text);

// The keys "x", "y", "width", "height" (the outer rectangle, border included, on the screen),
// "border_width", "map_state" ("unmapped", "unviewable" or "viewable") and "instance" (a string,
// or null where the window gives none), with their values; every value null where `attributes`
// is null (the window is gone, or the window system does not tell).
void WriteAttributes(JsonWriter& json, const winops::WindowAttributes* attributes);

// The keys "parent" (the containing window, as the tree goes) and "owner" (0 for none), with
// their handles.
void WriteRelatives(JsonWriter& json, const WindowRelatives& relatives);

// The fields of one window's object, in the order the tree and the chain write them: "class",
// "text" (raw), "handle", then the attributes.
void WriteWindowFields(JsonWriter& json, const TreeWindow& window);

}  // namespace cli
