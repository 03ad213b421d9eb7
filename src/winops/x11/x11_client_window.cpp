// The client window under the pointer: the top-level window a program made, found as the X tools
// find it, by the WM_STATE a window manager puts on the windows it manages.
#include <xcb/xcb.h>

#include <cstddef>
#include <utility>
#include <vector>

#include "winops/x11/x11_mirror.h"
#include "winops/x11/x11_queries.h"
#include "winops/x11/xcb_reply.h"

namespace winops::x11 {
namespace {

// How far below a frame its client is looked for: managers put it a level or two down.
constexpr int kLevelsBelowFrame = 4;
constexpr std::size_t kMostWindowsOnALevel = 4096;

// The first of `windows` that has WM_STATE, all asked at once; 0 for none.
Hwnd FirstWithWmState(X11Connection& x, const std::vector<Hwnd>& windows) {
    const xcb_atom_t wmState = x.Atom("WM_STATE");
    std::vector<Cookie<xcb_get_property_reply>> asked;
    asked.reserve(windows.size());
    for (const Hwnd w : windows)
        asked.emplace_back(x.get(), xcb_get_property(x.get(), 0, static_cast<xcb_window_t>(w), wmState,
                                                     XCB_GET_PROPERTY_TYPE_ANY, 0, 0));
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const auto reply = Take(std::move(asked[i]));
        if (reply && reply->type != XCB_ATOM_NONE) return windows[i];  // the rest are discarded
    }
    return 0;
}

// The children of every window of a level, top of each stacking order first, all asked at once.
std::vector<Hwnd> NextLevel(X11Connection& x, const std::vector<Hwnd>& level) {
    std::vector<Cookie<xcb_query_tree_reply>> asked;
    asked.reserve(level.size());
    for (const Hwnd w : level) asked.emplace_back(x.get(), xcb_query_tree(x.get(), static_cast<xcb_window_t>(w)));
    std::vector<Hwnd> next;
    for (auto& cookie : asked) {
        const auto reply = Take(std::move(cookie));
        if (!reply) continue;
        const xcb_window_t* children = xcb_query_tree_children(reply.get());
        for (int i = xcb_query_tree_children_length(reply.get()); i-- > 0;)
            next.push_back(static_cast<Hwnd>(children[i]));
    }
    return next;
}

}  // namespace

Hwnd MirrorClientWindow(const X11Mirror& mirror, const std::vector<Hwnd>& pathFromRoot, Hwnd found) {
    if (found == 0 || pathFromRoot.empty()) return found;  // 0, or the root
    std::vector<Hwnd> chain(pathFromRoot.begin() + 1, pathFromRoot.end());
    chain.push_back(found);
    for (const Hwnd w : chain)
        if (mirror.HasWmState(w)) return w;
    std::vector<Hwnd> level{chain.front()};
    for (int depth = 0; depth < kLevelsBelowFrame && !level.empty() && level.size() <= kMostWindowsOnALevel; ++depth) {
        std::vector<Hwnd> next;
        for (const Hwnd w : level) {
            const std::vector<Hwnd> children = mirror.ChildrenTopFirst(w);
            next.insert(next.end(), children.begin(), children.end());
        }
        for (const Hwnd w : next)
            if (mirror.HasWmState(w)) return w;
        level = std::move(next);
    }
    return chain.front();
}

Hwnd QueryClientWindow(X11Connection& x, const std::vector<Hwnd>& pathFromRoot, Hwnd found) {
    if (found == 0 || found == static_cast<Hwnd>(x.root())) return found;
    std::vector<Hwnd> chain;
    if (!pathFromRoot.empty()) chain.assign(pathFromRoot.begin() + 1, pathFromRoot.end());
    chain.push_back(found);
    const Hwnd topLevel = chain.front();
    // Over the client or one of its own windows: the client is on the way down.
    if (const Hwnd client = FirstWithWmState(x, chain)) return client;
    // Over a frame's title bar or border: the client sits beside it, further down the frame.
    std::vector<Hwnd> level{topLevel};
    for (int depth = 0; depth < kLevelsBelowFrame; ++depth) {
        level = NextLevel(x, level);
        if (level.empty() || level.size() > kMostWindowsOnALevel) break;
        if (const Hwnd client = FirstWithWmState(x, level)) return client;
    }
    // No window manager: the top-level window is the client.
    return topLevel;
}

}  // namespace winops::x11
