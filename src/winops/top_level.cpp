// The top-level ancestor of a window, by walking up its parents.
#include "winops/window_system.h"

namespace winops {

Hwnd TopLevelAncestor(WindowSystem& ws, Hwnd hwnd) {
    // No window tree is deeper than this; a chain that loops stops here.
    constexpr int kDeepest = 1 << 16;
    if (hwnd == 0) return 0;
    Hwnd child = hwnd;
    Hwnd parent = ws.GetParent(child);
    if (parent == 0) return hwnd;  // the desktop window, or a window gone
    for (int step = 0; step < kDeepest; ++step) {
        const Hwnd grandparent = ws.GetParent(parent);
        if (grandparent == 0) return child;
        child = parent;
        parent = grandparent;
    }
    return hwnd;
}

}  // namespace winops
