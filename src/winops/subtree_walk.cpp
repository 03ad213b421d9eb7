// The walk over a window's descendants that the browser and fensterlot-info both list.
#include "winops/subtree_walk.h"

#include <cstddef>
#include <cstdint>
#include <utility>

#include "winops/pod_array.h"
#include "winops/window_table.h"

namespace winops {

bool WalkDescendantsWhile(WindowSystem& ws, Hwnd parent, std::vector<Hwnd> windows,
                          const std::function<bool(Hwnd window, int depth)>& visit) {
    // The children of one window still to be visited; the stack holds one for each level open.
    struct SiblingList {
        std::vector<Hwnd> windows;
        std::size_t next = 0;
    };
    // Eight bytes a window, over a large tree much of what the walk holds: none where the window
    // system vouches for its child lists.
    const bool tree = ws.ChildListsFormATree();
    PodArray<std::uint32_t> ids;
    WindowTable visited;
    const auto idOf = [&ids](std::uint32_t index) { return ids[index]; };
    const auto firstVisit = [&](Hwnd w) {
        if (tree) return true;
        const auto id = static_cast<std::uint32_t>(w);
        if (visited.Find(id, idOf) != WindowTable::kNone) return false;
        ids.Append(&id, 1);
        visited.Insert(id, static_cast<std::uint32_t>(ids.size() - 1), idOf);
        return true;
    };
    if (parent != 0) firstVisit(parent);
    std::vector<SiblingList> open;
    open.push_back({std::move(windows)});
    while (!open.empty()) {
        SiblingList& current = open.back();
        if (current.next == current.windows.size()) {
            open.pop_back();
            continue;
        }
        const Hwnd w = current.windows[current.next++];
        if (w == 0 || !firstVisit(w)) continue;
        if (!visit(w, static_cast<int>(open.size()))) return false;
        open.push_back({ws.GetChildWindows(w)});
    }
    return true;
}

void WalkDescendants(WindowSystem& ws, Hwnd parent, std::vector<Hwnd> windows,
                     const std::function<void(Hwnd window, int depth)>& visit) {
    WalkDescendantsWhile(ws, parent, std::move(windows), [&](Hwnd w, int depth) {
        visit(w, depth);
        return true;
    });
}

}  // namespace winops
