// The window tree as query_tree reports it (parents, children top first), and owners.
#include <xcb/xcb.h>

#include <iterator>
#include <utility>
#include <vector>

#include "winops/x11/x11_queries.h"
#include "winops/x11/x11_requests.h"

namespace winops::x11 {

Hwnd QueryParent(X11Connection& x, Hwnd hwnd) { return TakeTree(AskTree(x, hwnd)).parent; }

std::vector<Hwnd> QueryChildrenTopFirst(X11Connection& x, Hwnd hwnd) {
    return TakeTree(AskTree(x, hwnd)).childrenTopFirst;
}

TreeCookie AskTree(X11Connection& x, Hwnd hwnd) {
    if (hwnd <= 0) return {};
    return {x.get(), xcb_query_tree(x.get(), static_cast<xcb_window_t>(hwnd))};
}

TreeAnswer TakeTree(TreeCookie request) {
    const auto reply = Take(std::move(request));
    if (!reply) return {};
    const xcb_window_t* children = xcb_query_tree_children(reply.get());
    const int count = xcb_query_tree_children_length(reply.get());
    // Read backwards: query_tree lists the bottom of the stacking order first.
    return {true, static_cast<Hwnd>(reply->parent),
            std::vector<Hwnd>(std::make_reverse_iterator(children + count), std::make_reverse_iterator(children))};
}

PropertyCookie AskOwner(X11Connection& x, Hwnd hwnd) {
    if (hwnd <= 0) return {};
    return {x.get(), xcb_get_property(x.get(), 0, static_cast<xcb_window_t>(hwnd), XCB_ATOM_WM_TRANSIENT_FOR,
                                      XCB_ATOM_WINDOW, 0, 1)};
}

Hwnd TakeOwner(PropertyCookie request) {
    const auto reply = Take(std::move(request));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) return 0;
    return static_cast<Hwnd>(*static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get())));
}

Hwnd QueryOwner(X11Connection& x, Hwnd hwnd) { return TakeOwner(AskOwner(x, hwnd)); }

}  // namespace winops::x11
