// The pipelined walk of a window's subtree: a batch of windows asked at once, the next as soon as its child lists are in.
#include "winops/x11/x11_subtree_walk.h"

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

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
    cookies.geometry = {c, xcb_get_geometry(c, window)};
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

void WalkSubtree(X11Connection& x, Hwnd top, const WalkOptions& options, WalkStore& store) {
    if (top <= 0) return;
    struct Asked {
        Hwnd hwnd;
        TreeCookie tree;
        DetailCookies details;
    };
    // The windows still to be asked, breadth first: each batch's child lists join the end.
    std::vector<Hwnd> waiting{top};
    std::size_t nextWaiting = 0;
    // Asks for the next windows admitted: all the child lists, then all the rest.
    auto askBatch = [&] {
        std::vector<Asked> asked;
        while (nextWaiting < waiting.size() && asked.size() < options.batch) {
            const Hwnd hwnd = waiting[nextWaiting++];
            if (!store.Admit(hwnd)) continue;
            store.BeforeTree(hwnd);
            asked.push_back({hwnd, AskTree(x, hwnd), {}});
        }
        waiting.erase(waiting.begin(), waiting.begin() + static_cast<std::ptrdiff_t>(nextWaiting));
        nextWaiting = 0;
        for (Asked& a : asked) a.details = AskDetailCookies(x, a.hwnd, options);
        if (!asked.empty()) store.AskAlong();
        return asked;
    };

    std::deque<std::vector<Asked>> inFlight;
    const auto topUp = [&] {
        while (inFlight.size() < std::max<std::size_t>(options.batchesInFlight, 1)) {
            std::vector<Asked> asked = askBatch();
            if (asked.empty()) return;
            inFlight.push_back(std::move(asked));
        }
    };
    topUp();
    while (!inFlight.empty()) {
        // Every reply is taken in the order asked: the oldest batch's child lists, its details,
        // then what was asked along with it.
        std::vector<Asked> batch = std::move(inFlight.front());
        inFlight.pop_front();
        // The child lists first, so that the next batch is asked at once.
        std::vector<bool> gone(batch.size());
        for (std::size_t i = 0; i < batch.size(); ++i) {
            const unsigned int sequence = batch[i].tree.sequence();
            const auto tree = Take(std::move(batch[i].tree));
            gone[i] = !tree;
            store.Tree(batch[i].hwnd, sequence, tree.get());
            if (!tree) continue;
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            // Read backwards: query_tree lists the bottom of the stacking order first.
            for (int k = xcb_query_tree_children_length(tree.get()); k-- > 0;)
                waiting.push_back(static_cast<Hwnd>(children[k]));
        }
        topUp();
        for (std::size_t i = 0; i < batch.size(); ++i) {
            WindowDetails details = TakeDetailCookies(batch[i].hwnd, std::move(batch[i].details));
            details.gone = gone[i];
            store.Details(details);
        }
        store.TakeAlong();
    }
}

}  // namespace winops::x11
