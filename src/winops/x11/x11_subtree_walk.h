// The pipelined walk of a window's subtree: groups of windows asked together, the next as soon as a group's child lists are in.
#pragma once

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstddef>

#include "winops/records.h"
#include "winops/x11/x11_connection.h"
#include "winops/x11/x11_requests.h"
#include "winops/x11/xcb_reply.h"

namespace winops::x11 {

// What the walk asks of every window besides its child list: the core attributes always, the
// geometry where the options say so; WM_CLASS, _NET_WM_NAME and WM_NAME outright, or the list of the window's
// properties instead (a caller that asks the values only of the windows that have them: most
// windows have none, and every request costs the server a write of its own); WM_STATE and the
// SHAPE extension's extents and input rectangles where the options say so.
struct WalkOptions {
    // The bytes of the requests sent whose replies have not all been taken, at most (one group of
    // windows goes out even where it alone is more). xcb reads the server's replies into its queue
    // while it waits to write, so on a near server most of what is in flight is in our memory:
    // this bounds it however wide a level is. Measured on Xvfb, fensterlot-info tree of 111,111
    // windows: peak resident set 13.6 MiB at 256 KiB, 21 MiB at 1 MiB, 47 MiB at 4 MiB, and no
    // faster for more.
    std::size_t requestBytesInFlight = std::size_t{256} << 10;
    // Over a far server, what is in flight is mostly on the way: the bytes in flight grow to what
    // the requests of one round trip (timed on the first, the top window's child list) come to at
    // this pace of reading the answers, up to the most.
    std::size_t bytesPerSecondRead = std::size_t{64} << 20;
    std::size_t mostRequestBytesInFlight = std::size_t{16} << 20;
    bool geometry = true;  // GetGeometry: a caller that keeps no place or size goes without
    bool listProperties = false;
    xcb_atom_t netWmName = XCB_ATOM_NONE;
    xcb_atom_t wmState = XCB_ATOM_NONE;  // asked where not NONE (and the properties not listed)
    bool shapes = false;                  // the server must have SHAPE
};

// The bytes of the requests AskDetailCookies and the child list send for one window.
std::size_t RequestBytesPerWindow(const WalkOptions& options);

// The requests for one window's details, sent together.
struct DetailCookies {
    PropertyCookie wmClass, netWmName, wmName, wmState;
    Cookie<xcb_list_properties_reply> properties;
    Cookie<xcb_get_geometry_reply> geometry;
    AttributesCookie attributes;
    Cookie<xcb_shape_query_extents_reply> shapeExtents;
    Cookie<xcb_shape_get_rectangles_reply> inputShape;
};
DetailCookies AskDetailCookies(X11Connection& x, Hwnd hwnd, const WalkOptions& options);

// What the server said of one window besides its child list; null replies: not asked, or the
// window has gone.
struct WindowDetails {
    Hwnd hwnd = 0;
    unsigned int sequence = 0;  // the sequence number of the first of these requests
    bool gone = false;          // its child list already said so
    Reply<xcb_get_property_reply_t> wmClass, netWmName, wmName, wmState;
    Reply<xcb_list_properties_reply_t> properties;
    Reply<xcb_get_geometry_reply_t> geometry;
    Reply<xcb_get_window_attributes_reply_t> attributes;
    Reply<xcb_shape_query_extents_reply_t> shapeExtents;
    Reply<xcb_shape_get_rectangles_reply_t> inputShape;
};
WindowDetails TakeDetailCookies(Hwnd hwnd, DetailCookies cookies);

// Where the walk's answers go, and what it asks for besides.
class WalkStore {
public:
    virtual ~WalkStore() = default;
    // Whether to ask for this window: false for one asked before (a window that moved to another
    // parent meanwhile may turn up twice).
    virtual bool Admit(Hwnd hwnd) = 0;
    // Just before the window's child list is asked for (the mirror chooses its events here, so
    // that no child made later goes unnoticed).
    virtual void BeforeTree(Hwnd hwnd) { static_cast<void>(hwnd); }
    // The child list (null: the window has gone), request `sequence`'s answer; the children are
    // walked after this group, top of the stacking order first.
    virtual void Tree(Hwnd hwnd, unsigned int sequence, const xcb_query_tree_reply_t* tree) = 0;
    // Once, after the first group's child lists have been asked and before any window's details
    // are: the store may wait here for what the details need (the atoms), so that the first
    // child list shares that round trip.
    virtual void PrepareDetails(WalkOptions& options) { static_cast<void>(options); }
    // After a group's requests have gone: what is asked along with them.
    virtual void AskAlong() {}
    // A window's details, in the order asked, after the next groups have been asked.
    virtual void Details(WindowDetails& details) = 0;
    // After a group's details: the answers to what AskAlong asked with it.
    virtual void TakeAlong() {}
};

// Walks `top` and all its descendants breadth first, in groups of windows asked together: a
// group's child lists first, then the details of every window of it, so that the child lists can
// be taken first and every reply is still taken in the order asked (xcb finds a reply taken out
// of order only by searching all those it holds). Groups are asked while the requests in flight
// stay within the options' bytes: the children of a group are asked as soon as its child lists
// are in, before its details are read, so the next level goes out while the server answers this
// one, and the walk costs about one round trip a level.
void WalkSubtree(X11Connection& x, Hwnd top, const WalkOptions& options, WalkStore& store);

}  // namespace winops::x11
