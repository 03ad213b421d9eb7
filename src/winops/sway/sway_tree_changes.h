// What changed from one of sway's trees to the next, as the changes of a window system that follows its events.
#pragma once

#include <vector>

#include "winops/sway/sway_tree.h"
#include "winops/window_change.h"

namespace winops::sway {

// The changes that lead from `before` to `after`, for `top` and the nodes below it in either tree
// (0: every node). sway's events tell of one container each, but a change relayouts its siblings
// without an event of their own; the trees tell it all. First Destroyed for every node gone (in
// `before`'s order), then, in `after`'s order, for each node: Created (outer rectangle, parent)
// for a new one; for one that stayed Reparented (new parent, outer rectangle) where its parent
// changed, else MovedOrResized where its outer rectangle did; Mapped or Unmapped for a view that
// has come to show or ceased to (a workspace switched, a view made fullscreen over it, one sent
// to the scratchpad); Restacked where its place among its siblings changed or it was made
// floating or tiled; PropertyChanged "title" (UTF8_STRING, the new title in quotation marks as
// xprop shows a text) where its name changed.
std::vector<WindowChange> TreeChanges(const SwayTree& before, const SwayTree& after, Hwnd top = 0);

}  // namespace winops::sway
