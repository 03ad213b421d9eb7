// fensterlot-info find's walk: the windows of a tree that a search matches, handed to a writer in the tree's order.
#pragma once

#include "cli/tree_walk.h"
#include "cli/tree_writer.h"
#include "cli/window_search.h"
#include "winops/window_system.h"

namespace cli {

// Tells `writer` of `top` and each of its descendants that `search` matches, in the order tree
// lists them, each at depth 1, and finishes it. The subtree is asked for ahead with its
// attributes (the instances); `broken` is asked as WriteTree asks it.
TreeEnd WriteFoundWindows(winops::WindowSystem& ws, winops::Hwnd top, const WindowSearch& search, TreeWriter& writer,
                          const ConnectionCheck& broken);

}  // namespace cli
