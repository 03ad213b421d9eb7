// The walk over a window's descendants that the browser and fensterlot-info both list.
#include "winops/subtree_walk.h"

#include <cstddef>
#include <unordered_set>
#include <utility>

namespace winops {

bool WalkDescendantsWhile(WindowSystem& ws, Hwnd parent, std::vector<Hwnd> windows,
                          const std::function<bool(Hwnd window, int depth)>& visit) {
    // The children of one window still to be visited; the stack holds one for each level open.
    struct SiblingList {
        std::vector<Hwnd> windows;
        std::size_t next = 0;
    };
    std::unordered_set<Hwnd> visited{parent};
    std::vector<SiblingList> open;
    open.push_back({std::move(windows)});
    while (!open.empty()) {
        SiblingList& current = open.back();
        if (current.next == current.windows.size()) {
            open.pop_back();
            continue;
        }
        const Hwnd w = current.windows[current.next++];
        if (w == 0 || !visited.insert(w).second) continue;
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
