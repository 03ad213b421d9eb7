// A tree of windows for the benchmarks, made on a connection of its own and gone with it, and the shape of a tree asked.
#pragma once

#include <xcb/xcb.h>

namespace bench {

// COUNT windows: one top-level window and COUNT - 1 descendants, each window FANOUT children
// (breadth first; FANOUT 1 makes a chain), every one with a WM_CLASS ("bench", "BenchWindow") and
// a title of its own ("Bankfenster N"). The descendants lie one over another in the top window's
// top-left corner, within 70x60 pixels of it; a mapped top window is shown 600x500 at 20,20. Every
// window has a white background, so that the server repaints what another window (the outline's)
// uncovers, as a program's window looks. The server destroys them all when the tree goes.
class WindowTree {
public:
    // On the server of `display` (null: $DISPLAY); returns once the server has made them all.
    WindowTree(const char* display, long count, long fanout, bool mapped);
    ~WindowTree();
    WindowTree(const WindowTree&) = delete;
    WindowTree& operator=(const WindowTree&) = delete;

    bool Ok() const { return top_ != 0; }
    xcb_window_t Top() const { return top_; }

private:
    xcb_connection_t* c_;
    xcb_window_t top_ = 0;
};

// The windows of `top`'s subtree, `top` included, and its depth (`top` at 0), each level's child
// lists asked for together.
struct TreeShape {
    long windows = 0;
    int depth = 0;
};
TreeShape AskTreeShape(xcb_connection_t* c, xcb_window_t top);

}  // namespace bench
