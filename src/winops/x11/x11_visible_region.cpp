// The part of the screen where a window shows on X11, asked in two round trips that many windows can share.
#include "winops/x11/x11_visible_region.h"

#include <algorithm>
#include <utility>

namespace winops::x11 {
namespace {

xcb_window_t Id(Hwnd hwnd) { return static_cast<xcb_window_t>(hwnd); }

WindowChainRequest::Node AskNode(X11Connection& x, Hwnd window) {
    return {window, {x.get(), xcb_query_tree(x.get(), Id(window))}, nullptr,
            {x.get(), xcb_get_geometry(x.get(), Id(window))}};
}

// What every first step asks besides the chain: the window's map state, and whether the server
// has SHAPE (xcb asks that once per connection and keeps the answer).
WindowChainRequest StartChain(X11Connection& x, Hwnd hwnd) {
    WindowChainRequest request;
    if (hwnd <= 0) return request;
    xcb_prefetch_extension_data(x.get(), &xcb_shape_id);
    request.attributes = {x.get(), xcb_get_window_attributes(x.get(), Id(hwnd))};
    return request;
}

bool HasShape(X11Connection& x) {
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(x.get(), &xcb_shape_id);
    return shape != nullptr && shape->present != 0;
}

CoverRequest::ShapeCookies AskShape(X11Connection& x, Hwnd window, bool clip) {
    xcb_connection_t* c = x.get();
    CoverRequest::ShapeCookies shape{{c, xcb_shape_query_extents(c, Id(window))},
                                     {c, xcb_shape_get_rectangles(c, Id(window), XCB_SHAPE_SK_BOUNDING)},
                                     {}};
    if (clip) shape.clip = {c, xcb_shape_get_rectangles(c, Id(window), XCB_SHAPE_SK_CLIP)};
    return shape;
}

ScreenRegion ShapeOnScreen(const xcb_shape_get_rectangles_reply_t& shape, int originX, int originY) {
    return RectanglesOnScreen(xcb_shape_get_rectangles_rectangles(&shape),
                              xcb_shape_get_rectangles_rectangles_length(&shape), originX, originY);
}

// Cuts `region` to a window's shapes (its bounding shape, and its clip shape when `clip`), the
// window's inside origin at (originX, originY). False when the window has gone.
bool CutToShapes(CoverRequest::ShapeCookies cookies, bool clip, int originX, int originY, ScreenRegion& region) {
    const auto extents = Take(std::move(cookies.extents));
    const auto bounding = Take(std::move(cookies.bounding));
    const auto clipShape = Take(std::move(cookies.clip));
    if (!extents) return false;
    if (extents->bounding_shaped) {
        if (!bounding) return false;
        region.Intersect(ShapeOnScreen(*bounding, originX, originY));
    }
    if (clip && extents->clip_shaped) {
        if (!clipShape) return false;
        region.Intersect(ShapeOnScreen(*clipShape, originX, originY));
    }
    return true;
}

// The screen a viewable sibling covers, given its parent's inside origin; empty for one that is
// unmapped, InputOnly or gone.
ScreenRegion SiblingCover(CoverRequest::Sibling sibling, bool shapesAsked, int parentX, int parentY) {
    const auto geometry = Take(std::move(sibling.geometry));
    const auto attributes = Take(std::move(sibling.attributes));
    const auto extents = Take(std::move(sibling.shape.extents));
    const auto bounding = Take(std::move(sibling.shape.bounding));
    if (!geometry || !attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
        attributes->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT || (shapesAsked && !extents))
        return {};
    const int left = parentX + geometry->x;
    const int top = parentY + geometry->y;
    const int border = geometry->border_width;
    ScreenRegion cover({left, top, left + geometry->width + 2 * border, top + geometry->height + 2 * border});
    if (extents && extents->bounding_shaped) {
        if (!bounding) return {};
        cover.Intersect(ShapeOnScreen(*bounding, left + border, top + border));
    }
    return cover;
}

}  // namespace

ScreenRegion RectanglesOnScreen(const xcb_rectangle_t* rects, int count, int originX, int originY) {
    std::vector<Rect> screen;
    screen.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int left = originX + rects[i].x;
        const int top = originY + rects[i].y;
        screen.push_back({left, top, left + rects[i].width, top + rects[i].height});
    }
    return ScreenRegion::Union(screen);
}

WindowChainRequest AskWindowChain(X11Connection& x, Hwnd hwnd, const std::vector<Hwnd>& ancestorsFromRoot) {
    WindowChainRequest request = StartChain(x, hwnd);
    if (hwnd <= 0) return request;
    request.nodes.push_back(AskNode(x, hwnd));
    for (auto it = ancestorsFromRoot.rbegin(); it != ancestorsFromRoot.rend(); ++it) {
        // A path naming no window is no path of this window's; nothing to ask of it.
        if (*it <= 0) return request;
        request.nodes.push_back(AskNode(x, *it));
    }
    return request;
}

WindowChainRequest FindWindowChain(X11Connection& x, Hwnd hwnd) {
    WindowChainRequest request = StartChain(x, hwnd);
    if (hwnd <= 0) return request;
    const auto root = static_cast<Hwnd>(x.root());
    // The root is the end of every chain: asked at once, it costs no round trip of its own.
    WindowChainRequest::Node rootNode;
    if (hwnd != root) rootNode = AskNode(x, root);
    for (Hwnd window = hwnd;;) {
        WindowChainRequest::Node node = AskNode(x, window);
        node.treeTaken = Take(std::move(node.tree));
        const xcb_window_t parent = node.treeTaken ? node.treeTaken->parent : xcb_window_t{XCB_NONE};
        request.nodes.push_back(std::move(node));
        if (parent == XCB_NONE) break;  // the root, or gone
        if (parent == x.root()) {
            request.nodes.push_back(std::move(rootNode));
            break;
        }
        window = static_cast<Hwnd>(parent);
    }
    return request;
}

WindowChain TakeWindowChain(WindowChainRequest request) {
    WindowChain chain;
    const auto attributes = Take(std::move(request.attributes));
    std::vector<Reply<xcb_query_tree_reply_t>> trees;
    std::vector<Reply<xcb_get_geometry_reply_t>> geometries;
    for (WindowChainRequest::Node& node : request.nodes) {
        trees.push_back(node.treeTaken ? std::move(node.treeTaken) : Take(std::move(node.tree)));
        geometries.push_back(Take(std::move(node.geometry)));
    }
    if (!attributes || trees.empty() || !trees.front() || !geometries.front() ||
        attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
        return chain;  // hidden
    }
    // The window is viewable, so each ancestor exists: one that does not answer, or answers with
    // another parent, belongs to a path that is no longer the window's.
    const std::size_t count = request.nodes.size();
    for (std::size_t i = 0; i < count; ++i) {
        const bool last = i + 1 == count;
        if (!trees[i] || !geometries[i] ||
            trees[i]->parent != (last ? xcb_window_t{XCB_NONE} : Id(request.nodes[i + 1].window))) {
            chain.state = WindowChain::State::kStale;
            return chain;
        }
    }
    // Where each lies, from the root down: a window's position is its outer corner within its
    // parent's inside.
    chain.levels.resize(count);
    int insideX = 0, insideY = 0;
    for (std::size_t k = count; k-- > 0;) {
        const xcb_get_geometry_reply_t& g = *geometries[k];
        WindowChain::Level& level = chain.levels[k];
        level.window = request.nodes[k].window;
        level.border = g.border_width;
        const int left = k + 1 == count ? 0 : insideX + g.x;
        const int top = k + 1 == count ? 0 : insideY + g.y;
        level.outer = {left, top, left + g.width + 2 * g.border_width, top + g.height + 2 * g.border_width};
        insideX = left + g.border_width;
        insideY = top + g.border_width;
    }
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const xcb_query_tree_reply_t& parent = *trees[i + 1];
        const xcb_window_t* children = xcb_query_tree_children(&parent);
        const xcb_window_t* end = children + xcb_query_tree_children_length(&parent);
        const xcb_window_t* self = std::find(children, end, Id(chain.levels[i].window));
        if (self == end) {
            chain.state = WindowChain::State::kStale;
            chain.levels.clear();
            return chain;
        }
        for (const xcb_window_t* sibling = self + 1; sibling != end; ++sibling)
            chain.levels[i].above.push_back(static_cast<Hwnd>(*sibling));
    }
    chain.state = WindowChain::State::kShown;
    return chain;
}

CoverRequest AskCover(X11Connection& x, WindowChain chain) {
    CoverRequest request;
    request.chain = std::move(chain);
    if (request.chain.state != WindowChain::State::kShown) return request;
    const bool shape = request.shapesAsked = HasShape(x);
    xcb_connection_t* c = x.get();
    const std::size_t below = request.chain.levels.size() - 1;  // the levels below the root
    request.shapes.resize(below);
    request.above.resize(below);
    for (std::size_t i = 0; i < below; ++i) {
        const WindowChain::Level& level = request.chain.levels[i];
        if (shape) request.shapes[i] = AskShape(x, level.window, i > 0);
        for (const Hwnd sibling : level.above) {
            CoverRequest::Sibling& asked = request.above[i].emplace_back();
            asked.geometry = {c, xcb_get_geometry(c, Id(sibling))};
            asked.attributes = {c, xcb_get_window_attributes(c, Id(sibling))};
            if (shape) asked.shape = AskShape(x, sibling, false);
        }
    }
    return request;
}

ScreenRegion TakeVisibleRegion(CoverRequest request) {
    const WindowChain& chain = request.chain;
    if (chain.state != WindowChain::State::kShown) return {};
    const std::size_t below = chain.levels.size() - 1;
    // The window within its own shape, then within each ancestor's inside and shapes.
    ScreenRegion region(chain.levels.front().outer);
    for (std::size_t i = 0; i < below; ++i) {
        const bool ancestor = i > 0;
        const Rect inside = chain.levels[i].Inside();
        if (ancestor) region.Intersect(inside);
        if (!request.shapesAsked) continue;  // without SHAPE nothing is shaped
        if (!CutToShapes(std::move(request.shapes[i]), ancestor, inside.left, inside.top, region)) return {};
    }
    region.Intersect(chain.levels.back().Inside());  // the screen
    // Less what lies above, level by level.
    for (std::size_t i = 0; i < below; ++i) {
        const Rect parentInside = chain.levels[i + 1].Inside();
        for (CoverRequest::Sibling& sibling : request.above[i]) {
            if (region.Empty()) return region;
            region.Subtract(SiblingCover(std::move(sibling), request.shapesAsked, parentInside.left, parentInside.top));
        }
    }
    return region;
}

ScreenRegion QueryVisibleRegion(X11Connection& x, Hwnd hwnd, const std::vector<Hwnd>& ancestorsFromRoot) {
    WindowChain chain = TakeWindowChain(AskWindowChain(x, hwnd, ancestorsFromRoot));
    if (chain.state == WindowChain::State::kStale) return QueryVisibleRegion(x, hwnd);
    return TakeVisibleRegion(AskCover(x, std::move(chain)));
}

ScreenRegion QueryVisibleRegion(X11Connection& x, Hwnd hwnd) {
    return TakeVisibleRegion(AskCover(x, TakeWindowChain(FindWindowChain(x, hwnd))));
}

}  // namespace winops::x11
