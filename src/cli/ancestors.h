// The chain of a window's parents up to the root, each window read and handed to a writer.
#pragma once

#include "cli/tree_walk.h"
#include "cli/tree_writer.h"
#include "winops/window_system.h"

namespace cli {

// How the chain ended.
enum class ChainEnd {
    Root,              // at a window without parent that still exists: the root
    NoStart,           // `start` names no window: nothing told, the writer not finished
    Gone,              // at a window that no longer exists, so its parent is unknown
    Loop,              // a parent came round again (a window system whose parents change meanwhile)
    ConnectionBroken,  // the window system's connection broke: the rest is unknown
    OutputFailed,      // the writer could take no more
};

struct Chain {
    ChainEnd end = ChainEnd::Root;
    winops::Hwnd at = 0;  // Gone: the window gone; Loop: the window that came again
};

// Tells `writer` of `start` and of each parent above it (GetParent), `start` first, each at depth
// 1, each window once, until a window without parent; each window's particulars are asked for
// ahead (a Details prefetch). A window that comes a second time ends the chain before it, so the
// walk ends whatever the window system answers. Whether `start` exists (GetWindowRect) is asked
// with its particulars, and that of the window without parent with its. `broken` is asked after
// each window is read, before the writer hears of it; when it says yes, the walk stops there and
// the writer is not finished. Else the writer is finished: at the root, and also where the chain ended early (Gone,
// Loop), with the windows found.
Chain WriteAncestors(winops::WindowSystem& ws, winops::Hwnd start, TreeWriter& writer, const ConnectionCheck& broken);

}  // namespace cli
