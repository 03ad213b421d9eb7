// The walk over a window's descendants that the browser and fensterlot-info both list.
#pragma once

#include <functional>
#include <vector>

#include "winops/records.h"
#include "winops/window_system.h"

namespace winops {

// Visits each window of `windows` (the children of `parent`, top first) and, depth-first, its
// descendants: `visit(window, depth)` with depth 1 for the windows of `windows`, 2 for their
// children and so on. Each window's children are asked for with GetChildWindows right after it
// is visited, once, in one query. The walk keeps its own stack and a set of the windows visited
// (with `parent` in it from the start), so it ends and visits each window at most once however
// deep the tree is and however it changes meanwhile, even when a window moves to another parent;
// where the window system says its child lists form a tree, the set is not needed and not kept.
// The handle 0 is passed over.
void WalkDescendants(WindowSystem& ws, Hwnd parent, std::vector<Hwnd> windows,
                     const std::function<void(Hwnd window, int depth)>& visit);

// The same walk, ended as soon as `visit` gives false: nothing more is asked or visited then,
// not even the children of the window just visited. Gives whether the walk went to its end.
bool WalkDescendantsWhile(WindowSystem& ws, Hwnd parent, std::vector<Hwnd> windows,
                          const std::function<bool(Hwnd window, int depth)>& visit);

}  // namespace winops
