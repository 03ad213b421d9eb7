// The walk of fensterlot-info's tree: each window read and handed to a writer as it is reached.
#pragma once

#include <functional>

#include "cli/tree_writer.h"
#include "winops/window_system.h"

namespace cli {

// How a walk ended.
enum class TreeEnd {
    Complete,          // every window told, and the writer finished
    ConnectionBroken,  // the window system's connection broke: the rest is unknown
    OutputFailed,      // the writer could take no more
};

// Says whether the window system's connection has broken, so that the answers read since (each
// window gone, as a broken connection answers) are no result.
using ConnectionCheck = std::function<bool()>;

// The prefetch of the subtree the writer needs: the attributes of every window only where it
// wants them.
winops::WindowSystem::Prefetch TreePrefetch(const TreeWriter& writer);

// Tells `writer` of the start window and all its descendants, depth-first, children top of the
// stacking order first, each window once, as the browser lists them; nothing for the handle 0.
// The subtree is asked for ahead (TreePrefetch's) and forgotten after the walk. Only the walk's
// stack and its set of the windows visited (none where the prefetch's child lists form a tree)
// grow with the tree; nothing is kept of a window once the writer has it. Each window's
// attributes are asked for where the writer wants them.
// `broken` is asked after each window's class name, text (and attributes) are read,
// before the writer hears of the window, and once more after the walk, for the child lists read
// after the last window. When it says yes the walk stops there, and the writer hears of no more
// windows and is not finished; it finishes the writer only when every window is told.
TreeEnd WriteTree(winops::WindowSystem& ws, winops::Hwnd start, TreeWriter& writer, const ConnectionCheck& broken);
// The same within a TreePrefetch of `start` that the caller holds (and may have asked of before,
// whether `start` exists, say).
TreeEnd WriteAskedTree(winops::WindowSystem& ws, winops::Hwnd start, TreeWriter& writer, const ConnectionCheck& broken);

}  // namespace cli
