// The pipelined walk of a window's subtree: groups of windows asked together, the next as soon as a group's child lists are in.
#include "winops/x11/x11_subtree_walk.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <utility>
#include <vector>

#include "winops/pod_array.h"

namespace winops::x11 {

DetailCookies AskDetailCookies(X11Connection& x, Hwnd hwnd, const WalkOptions& options) {
    xcb_connection_t* c = x.get();
    const auto window = static_cast<xcb_window_t>(hwnd);
    DetailCookies cookies;
    if (options.listProperties) {
        cookies.properties = {c, xcb_list_properties(c, window)};
    } else {
        // WM_NAME is asked along with _NET_WM_NAME, not after it: many programs set only WM_NAME,
        // and waiting for a second pass would cost more than the request.
        cookies.wmClass = AskTextProperty(x, hwnd, XCB_ATOM_WM_CLASS);
        cookies.netWmName = AskTextProperty(x, hwnd, options.netWmName);
        cookies.wmName = AskTextProperty(x, hwnd, XCB_ATOM_WM_NAME);
    }
    if (options.geometry) cookies.geometry = {c, xcb_get_geometry(c, window)};
    cookies.attributes = {c, xcb_get_window_attributes(c, window)};
    // Only whether it is there: no byte of its value.
    if (options.wmState != XCB_ATOM_NONE && !options.listProperties)
        cookies.wmState = {c, xcb_get_property(c, 0, window, options.wmState, XCB_GET_PROPERTY_TYPE_ANY, 0, 0)};
    if (options.shapes) {
        cookies.shapeExtents = {c, xcb_shape_query_extents(c, window)};
        cookies.inputShape = {c, xcb_shape_get_rectangles(c, window, XCB_SHAPE_SK_INPUT)};
    }
    return cookies;
}

std::size_t RequestBytesPerWindow(const WalkOptions& options) {
    // The core requests' sizes: QueryTree, GetGeometry, GetWindowAttributes and ListProperties 8
    // bytes, GetProperty 24; SHAPE's QueryExtents 8, GetRectangles 12.
    std::size_t bytes = 8 + 8 + (options.geometry ? 8 : 0);
    bytes += options.listProperties ? 8 : 3 * 24 + (options.wmState != XCB_ATOM_NONE ? 24 : 0);
    if (options.shapes) bytes += 8 + 12;
    return bytes;
}

WindowDetails TakeDetailCookies(Hwnd hwnd, DetailCookies cookies) {
    WindowDetails details;
    details.hwnd = hwnd;
    details.sequence = cookies.properties.sequence() ? cookies.properties.sequence() : cookies.wmClass.sequence();
    details.properties = Take(std::move(cookies.properties));
    details.wmClass = Take(std::move(cookies.wmClass));
    details.netWmName = Take(std::move(cookies.netWmName));
    details.wmName = Take(std::move(cookies.wmName));
    details.geometry = Take(std::move(cookies.geometry));
    details.attributes = Take(std::move(cookies.attributes));
    details.wmState = Take(std::move(cookies.wmState));
    details.shapeExtents = Take(std::move(cookies.shapeExtents));
    details.inputShape = Take(std::move(cookies.inputShape));
    return details;
}

void WalkSubtree(X11Connection& x, Hwnd top, const WalkOptions& given, WalkStore& store) {
    if (top <= 0) return;
    WalkOptions options = given;  // the atoms of the details may come later (PrepareDetails)
    bool detailsPrepared = false;
    struct Asked {
        Hwnd hwnd;
        TreeCookie tree;
        DetailCookies details;
    };
    struct Group {
        std::vector<Asked> windows;
        std::size_t bytes = 0;
    };
    std::size_t perWindow = RequestBytesPerWindow(options);
    // A few groups share the bytes in flight, so that the next goes out as soon as one is read.
    constexpr std::size_t kGroupsInFlight = 4;
    std::size_t budget = options.requestBytesInFlight;
    std::size_t groupWindows = 0;
    const auto setBudget = [&](std::size_t bytes) {
        budget = bytes;
        groupWindows = std::max<std::size_t>(budget / kGroupsInFlight / perWindow, 1);
    };
    setBudget(options.requestBytesInFlight);
    // The windows still to be asked, breadth first, from `next` on: each group's child lists join
    // the end. Four bytes a window of the widest level at most.
    PodArray<Hwnd> waiting;
    waiting.Append(&top, 1);
    std::size_t next = 0;
    std::deque<Group> inFlight;
    std::size_t bytesInFlight = 0;
    bool measured = false;
    // Asks for the next windows admitted: all the child lists, then all the rest.
    const auto askGroup = [&] {
        Group group;
        while (next < waiting.size() && group.windows.size() < groupWindows) {
            const Hwnd hwnd = waiting[next++];
            if (!store.Admit(hwnd)) continue;
            store.BeforeTree(hwnd);
            group.windows.push_back({hwnd, AskTree(x, hwnd), {}});
        }
        if (next * 2 > waiting.size()) waiting.EraseFront(std::exchange(next, 0));
        if (!group.windows.empty() && !detailsPrepared) {
            store.PrepareDetails(options);
            detailsPrepared = true;
            perWindow = RequestBytesPerWindow(options);
            setBudget(budget);
        }
        for (Asked& a : group.windows) a.details = AskDetailCookies(x, a.hwnd, options);
        if (!group.windows.empty()) store.AskAlong();
        group.bytes = group.windows.size() * perWindow;
        return group;
    };
    const auto topUp = [&] {
        bool asked = false;
        while (next < waiting.size() && (inFlight.empty() || bytesInFlight + groupWindows * perWindow <= budget)) {
            Group group = askGroup();
            if (group.windows.empty()) break;
            bytesInFlight += group.bytes;
            inFlight.push_back(std::move(group));
            asked = true;
        }
        // Out at once: xcb sends what it holds only when its buffer is full or a reply not yet
        // asked is awaited, and the tail of a group would wait a round trip for the groups before.
        if (asked) xcb_flush(x.get());
    };
    const auto started = std::chrono::steady_clock::now();
    topUp();
    while (!inFlight.empty()) {
        // Every reply is taken in the order asked: the oldest group's child lists, its details,
        // then what was asked along with it.
        Group group = std::move(inFlight.front());
        inFlight.pop_front();
        // The first group is the top window alone: its child list takes one round trip, which
        // tells how far away the server is. A far one gets more bytes in flight, as many as it
        // takes to keep the link busy for a round trip at the pace the answers are read.
        const bool first = !measured;
        std::vector<bool> gone(group.windows.size());
        for (std::size_t i = 0; i < group.windows.size(); ++i) {
            Asked& a = group.windows[i];
            const unsigned int sequence = a.tree.sequence();
            const auto tree = Take(std::move(a.tree));
            gone[i] = !tree;
            store.Tree(a.hwnd, sequence, tree.get());
            if (!tree) continue;
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            // Read backwards: query_tree lists the bottom of the stacking order first.
            for (int k = xcb_query_tree_children_length(tree.get()); k-- > 0;) {
                const auto child = static_cast<Hwnd>(children[k]);
                waiting.Append(&child, 1);
            }
        }
        if (first) {
            measured = true;
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            const double link = seconds * static_cast<double>(options.bytesPerSecondRead);
            setBudget(std::clamp(static_cast<std::size_t>(link), options.requestBytesInFlight, options.mostRequestBytesInFlight));
        }
        // The children go out before this group's details are read.
        bytesInFlight -= group.bytes;
        topUp();
        for (std::size_t i = 0; i < group.windows.size(); ++i) {
            WindowDetails details = TakeDetailCookies(group.windows[i].hwnd, std::move(group.windows[i].details));
            details.gone = gone[i];
            store.Details(details);
        }
        store.TakeAlong();
    }
}

}  // namespace winops::x11
