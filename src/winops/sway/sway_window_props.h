// Everything sway's tree tells of one node, field by field as get_tree gives it, for fensterlot-info props.
#pragma once

#include <optional>

#include "winops/records.h"
#include "winops/sway/sway_tree.h"
#include "winops/window_props.h"

namespace winops::sway {

// The node `id` of the tree: as properties every field of its JSON in sway's order, but the lists
// of its children ("nodes", "floating_nodes": nodes of their own); as attributes the output and
// the workspace it lies on, by name. A field's type is its JSON kind ("string", "number", "bool",
// "array", "object", "null") and its lines are what `swaymsg -t get_tree` shows of it: a string's
// characters (none for an empty one), a number as sway writes it, true or false, an array as JSON
// on one line, an object one line a member ("x: 0", its strings' characters, anything else as
// JSON); a null none. nullopt where the tree has no such node.
std::optional<WindowProps> NodeProps(const SwayTree& tree, Hwnd id);

}  // namespace winops::sway
