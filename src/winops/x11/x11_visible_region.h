// The part of the screen where a window shows on X11, asked in two round trips that many windows can share.
#pragma once

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <vector>

#include "winops/records.h"
#include "winops/screen_region.h"
#include "winops/x11/x11_connection.h"
#include "winops/x11/x11_requests.h"
#include "winops/x11/xcb_reply.h"

namespace winops::x11 {

// A window's visible region, in screen coordinates: its outer rectangle (border included, as
// QueryOuterRect gives it), cut to its bounding shape where it has one; inside the inside area of
// every ancestor (the ancestor's rectangle within its border, cut to its bounding and clip shapes,
// as the server clips children); less every viewable InputOutput window above it at each level,
// that is the siblings later in query_tree order of the window itself and of each ancestor, each
// with its border and cut to its bounding shape (a shaped sibling takes away only its shape). The
// window's own children are not taken away: the outline is drawn as through the window's own
// device context, which includes its children. An input shape changes nothing (it changes where
// clicks go, not where a window shows), nor does an InputOnly window above. An unmapped window,
// one under an unmapped ancestor, and a window that is gone (BadWindow at any point) have an empty
// region; nothing reaches stderr or the event queue.
//
// Asked in two steps, each a pair of Ask and Take as in x11_requests.h:
//   1. AskWindowChain (or FindWindowChain) / TakeWindowChain: query_tree and get_geometry of the
//      window and of every ancestor up to the root, get_window_attributes of the window (its
//      map_state: viewable says that every ancestor is mapped too), and the SHAPE extension's
//      presence (asked once per connection, with the first chain; the answer comes with the rest).
//   2. AskCover / TakeVisibleRegion: shape_query_extents and the bounding shape's get_rectangles of
//      the window and of each ancestor below the root (of an ancestor its clip shape's too), and,
//      for every sibling above at each level, get_geometry, get_window_attributes,
//      shape_query_extents and get_rectangles of its bounding shape. The shapes wait for this
//      step because xcb must know that the server has SHAPE before it sends a request of it.
// Round trips, counted on a relay between this client and the server (x11_visible_region_test):
// 2 for a window at any depth when the caller passes its ancestors, as the window-at-point descent
// has met them (AskWindowChain). FindWindowChain asks its way up itself, one parent a round trip:
// then it costs one round trip per level below the root, plus one (a top-level 2, its child 3).
// Several windows together cost the same 2 when every chain is taken before any cover is asked.

// What the first step learns of a window and its ancestors.
struct WindowChain {
    enum class State {
        kHidden,  // unmapped, under an unmapped ancestor, or gone: the region is empty
        kShown,   // viewable: `levels` hold the chain
        kStale,   // the ancestors given are not the window's (now): find them with FindWindowChain
    };
    // A window of the chain and where it lies.
    struct Level {
        Hwnd window = 0;
        Rect outer;  // on the screen, border included
        int border = 0;
        std::vector<Hwnd> above;  // the siblings above it, the lowest first; none for the root
        // Its rectangle within its border, on the screen: where its children show.
        Rect Inside() const {
            return {outer.left + border, outer.top + border, outer.right - border, outer.bottom - border};
        }
    };
    State state = State::kHidden;
    std::vector<Level> levels;  // when shown: the window first, then its parent, ..., the root last
};

// The first step's requests.
struct WindowChainRequest {
    struct Node {
        Hwnd window = 0;
        TreeCookie tree;
        Reply<xcb_query_tree_reply_t> treeTaken;  // instead, where the chain was found by waiting on it
        Cookie<xcb_get_geometry_reply> geometry;
    };
    AttributesCookie attributes;
    std::vector<Node> nodes;  // the window first, up to the root
};

// The second step's requests, with the chain they were asked for.
struct CoverRequest {
    struct ShapeCookies {
        Cookie<xcb_shape_query_extents_reply> extents;
        Cookie<xcb_shape_get_rectangles_reply> bounding;
        Cookie<xcb_shape_get_rectangles_reply> clip;  // asked for ancestors only
    };
    struct Sibling {
        Cookie<xcb_get_geometry_reply> geometry;
        AttributesCookie attributes;
        ShapeCookies shape;
    };
    WindowChain chain;
    bool shapesAsked = false;                 // the server has SHAPE
    std::vector<ShapeCookies> shapes;         // of each level below the root
    std::vector<std::vector<Sibling>> above;  // of each level below the root, as chain.levels[i].above
};

// Asks the first step for `hwnd`, given the path from the root down to its parent, as the
// window-at-point descent passes it (the root first; empty for the root itself). A path that is
// not the window's (it has been reparented since) takes as kStale.
WindowChainRequest AskWindowChain(X11Connection& x, Hwnd hwnd, const std::vector<Hwnd>& ancestorsFromRoot);
// Asks the first step for `hwnd` without knowing its ancestors: waits for each parent in turn,
// one round trip a level below the root; the step's other answers come with those.
WindowChainRequest FindWindowChain(X11Connection& x, Hwnd hwnd);
WindowChain TakeWindowChain(WindowChainRequest request);

// Asks the second step for a shown chain; for any other, nothing.
CoverRequest AskCover(X11Connection& x, WindowChain chain);
ScreenRegion TakeVisibleRegion(CoverRequest request);

// A shape's rectangles, given relative to a window's inside origin at (originX, originY), on the
// screen.
ScreenRegion RectanglesOnScreen(const xcb_rectangle_t* rects, int count, int originX, int originY);

// Both steps for one window: 2 round trips given its ancestors (where they turn out stale, the
// chain is found afresh, as without them); without them, 1 a level below the root, plus 1.
ScreenRegion QueryVisibleRegion(X11Connection& x, Hwnd hwnd, const std::vector<Hwnd>& ancestorsFromRoot);
ScreenRegion QueryVisibleRegion(X11Connection& x, Hwnd hwnd);

}  // namespace winops::x11
