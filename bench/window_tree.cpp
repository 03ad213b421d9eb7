// A tree of windows for the benchmarks, made on a connection of its own and gone with it, and the shape of a tree asked.
#include "window_tree.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// Window i hangs below window (i - 1) / fanout, so the tree fills level by level. With no
// connection, or a count or fanout below 1, nothing is made.
WindowTree::WindowTree(const char* display, long count, long fanout, bool mapped)
    : c_(xcb_connect(display, nullptr)) {
    if (xcb_connection_has_error(c_) || count < 1 || fanout < 1) return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    std::vector<xcb_window_t> made;
    made.reserve(static_cast<std::size_t>(count));
    for (long i = 0; i < count; ++i) {
        // With fanout 3, windows 1 to 3 go under 0, and window 4 under (4 - 1) / 3 = 1. The index
        // is below i, so the parent exists already.
        const xcb_window_t parent = i == 0 ? screen->root : made[static_cast<std::size_t>((i - 1) / fanout)];
        const xcb_window_t w = xcb_generate_id(c_);
        const bool top = i == 0;
        const std::uint32_t white = screen->white_pixel;
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, parent, static_cast<std::int16_t>(top ? 20 : i % 50),
                          static_cast<std::int16_t>(top ? 20 : i % 40), top ? 600 : 20, top ? 500 : 20, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, &white);
        const std::string title = "Bankfenster " + std::to_string(i);
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(title.size()), title.data());
        // WM_CLASS holds two null-terminated strings, instance then class; sizeof includes the
        // last terminator.
        static const char kClass[] = "bench\0BenchWindow";
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof kClass,
                            kClass);
        if (i > 0) xcb_map_window(c_, w);
        made.push_back(w);
    }
    // The mapped children become viewable only with their top window, so this one request decides
    // whether the tree shows.
    if (mapped) xcb_map_window(c_, made.front());
    // The reply comes after the server has handled the requests before it, so other connections
    // can then find the whole tree.
    std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));  // all made
    if (!xcb_connection_has_error(c_)) top_ = made.front();
}

WindowTree::~WindowTree() { xcb_disconnect(c_); }

// Sends a whole level's queries before reading a reply, so waiting grows with depth rather than
// with the number of windows.
TreeShape AskTreeShape(xcb_connection_t* c, xcb_window_t top) {
    TreeShape shape;
    std::vector<xcb_window_t> level{top};
    for (int depth = 0; !level.empty(); ++depth) {
        shape.windows += static_cast<long>(level.size());
        shape.depth = depth;
        std::vector<xcb_query_tree_cookie_t> cookies;
        cookies.reserve(level.size());
        for (const xcb_window_t w : level) cookies.push_back(xcb_query_tree(c, w));
        std::vector<xcb_window_t> next;
        for (const auto cookie : cookies) {
            xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, cookie, nullptr);
            // A window whose query fails stays counted, but adds no children.
            if (tree == nullptr) continue;
            const xcb_window_t* children = xcb_query_tree_children(tree);
            next.insert(next.end(), children, children + xcb_query_tree_children_length(tree));
            // The children lie inside the reply, so they are copied before it is freed.
            std::free(tree);
        }
        level = std::move(next);
    }
    return shape;
}

}  // namespace bench
