// The window tree as query_tree reports it: parents, children top first, the next sibling below.
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <vector>

#include "winops/x11/x11_queries.h"
#include "winops/x11/x11_requests.h"

namespace winops::x11 {
namespace {

using TreeReply = XcbReply<xcb_query_tree_reply_t>;

// The query_tree reply for a window, or null when the window does not exist. The error, if any,
// is taken here and freed, so it never reaches the event queue.
TreeReply QueryTree(X11Connection& x, Hwnd hwnd) {
    if (hwnd <= 0) return nullptr;
    xcb_generic_error_t* error = nullptr;
    TreeReply reply(xcb_query_tree_reply(
        x.get(), xcb_query_tree(x.get(), static_cast<xcb_window_t>(hwnd)), &error));
    std::free(error);
    return reply;
}

// query_tree lists the children bottom of the stacking order first.
std::vector<Hwnd> ChildrenBottomFirst(const xcb_query_tree_reply_t& reply) {
    // xcb's accessor takes a non-const reply although it only reads it.
    auto* mutable_reply = const_cast<xcb_query_tree_reply_t*>(&reply);
    const xcb_window_t* children = xcb_query_tree_children(mutable_reply);
    const int count = xcb_query_tree_children_length(mutable_reply);
    return std::vector<Hwnd>(children, children + count);
}

}  // namespace

Hwnd QueryParent(X11Connection& x, Hwnd hwnd) { return TakeTree(x, AskTree(x, hwnd)).parent; }

std::vector<Hwnd> QueryChildrenTopFirst(X11Connection& x, Hwnd hwnd) {
    return TakeTree(x, AskTree(x, hwnd)).childrenTopFirst;
}

TreeRequest AskTree(X11Connection& x, Hwnd hwnd) {
    if (hwnd <= 0) return {};
    return {true, xcb_query_tree(x.get(), static_cast<xcb_window_t>(hwnd))};
}

TreeAnswer TakeTree(X11Connection& x, const TreeRequest& request) {
    if (!request.sent) return {};
    xcb_generic_error_t* error = nullptr;
    TreeReply reply(xcb_query_tree_reply(x.get(), request.tree, &error));
    std::free(error);
    if (!reply) return {};
    const xcb_window_t* children = xcb_query_tree_children(reply.get());
    const int count = xcb_query_tree_children_length(reply.get());
    // Read backwards: query_tree lists the bottom of the stacking order first.
    return {true, static_cast<Hwnd>(reply->parent),
            std::vector<Hwnd>(std::make_reverse_iterator(children + count), std::make_reverse_iterator(children))};
}

Hwnd QueryNextSibling(X11Connection& x, Hwnd hwnd) {
    TreeReply own = QueryTree(x, hwnd);
    if (!own || own->parent == XCB_NONE) return 0;
    TreeReply parent = QueryTree(x, static_cast<Hwnd>(own->parent));
    if (!parent) return 0;
    // The sibling below in top-first order is the one before in query_tree's bottom-first list.
    std::vector<Hwnd> siblings = ChildrenBottomFirst(*parent);
    auto found = std::find(siblings.begin(), siblings.end(), hwnd);
    if (found == siblings.end() || found == siblings.begin()) return 0;
    return *(found - 1);
}

}  // namespace winops::x11
