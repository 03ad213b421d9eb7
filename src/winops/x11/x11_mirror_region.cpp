// The X11 mirror's questions of the screen: the window at a point, and where a window shows.
#include <xcb/shape.h>

#include <vector>

#include "winops/x11/x11_mirror.h"
#include "winops/x11/x11_mirror_state.h"
#include "winops/x11/x11_visible_region.h"

namespace winops::x11 {
namespace {

constexpr std::uint32_t kNone = MirrorNode::kNone;

bool Inside(int px, int py, const Rect& r) { return px >= r.left && px < r.right && py >= r.top && py < r.bottom; }

bool InRectangles(const std::vector<xcb_rectangle_t>* rectangles, int px, int py) {
    if (rectangles == nullptr) return false;
    for (const xcb_rectangle_t& r : *rectangles)
        if (px >= r.x && py >= r.y && px < r.x + r.width && py < r.y + r.height) return true;
    return false;
}

// A window's rectangles of one kind on the screen, its inside at (left, top).
ScreenRegion ShapeOf(const MirrorState& s, std::uint32_t index, std::uint8_t kind, int left, int top) {
    const std::vector<xcb_rectangle_t>* rects = s.Shape(index, kind);
    if (!rects) return {};
    return RectanglesOnScreen(rects->data(), static_cast<int>(rects->size()), left, top);
}

}  // namespace

// The descent of QueryWindowAt, as the server's translate_coordinates makes it: the children of a
// window from the top of the stacking order down, the first mapped one whose outer rectangle holds
// the point; where it has a bounding shape, the point must lie in it and in the parent's shown
// area (the parent's inside, cut to its shapes, within its own parent's, ...), and, where the
// child has no border, in its clip shape too; where it has an input shape, in that.
Hwnd X11Mirror::WindowAt(int screenX, int screenY, std::vector<Hwnd>& ancestorsFromRoot,
                         const std::function<bool(Hwnd)>& passOver) const {
    const MirrorState& s = *state_;
    ancestorsFromRoot.clear();
    if (s.topIndex == kNone) return 0;
    std::uint32_t current = s.topIndex;
    const Rect topOuter = s.OuterRect(current);
    if (static_cast<Hwnd>(s.x.root()) == s.top) {
        if (screenX < topOuter.left || screenY < topOuter.top || screenX >= topOuter.right || screenY >= topOuter.bottom)
            return 0;
    } else if (s.MapStateOf(current) != MapState::Viewable || !Inside(screenX, screenY, topOuter)) {
        return 0;  // a mirror of a subtree answers for the subtree alone, from its top down
    }
    int originX = 0, originY = 0;
    s.InsideOrigin(current, originX, originY);
    bool inShown = true;  // the point lies in the current window's shown area
    for (;;) {
        std::uint32_t found = kNone;
        for (std::uint32_t child = s.nodes[current].topChild; child != kNone; child = s.nodes[child].below) {
            const MirrorNode& c = s.nodes[child];
            if (!c.Has(MirrorNode::kMapped)) continue;
            const int left = originX + c.x, top = originY + c.y;
            const int b = c.border;
            if (!Inside(screenX, screenY, {left, top, left + c.width + 2 * b, top + c.height + 2 * b})) continue;
            const int px = screenX - left - b, py = screenY - top - b;
            if (c.Has(MirrorNode::kBoundingShaped)) {
                if (!inShown || !InRectangles(s.Shape(child, XCB_SHAPE_SK_BOUNDING), px, py)) continue;
                if (b == 0 && c.Has(MirrorNode::kClipShaped) && !InRectangles(s.Shape(child, XCB_SHAPE_SK_CLIP), px, py))
                    continue;
            }
            if (c.Has(MirrorNode::kInputShaped) && !InRectangles(s.Shape(child, XCB_SHAPE_SK_INPUT), px, py)) continue;
            if (passOver && passOver(static_cast<Hwnd>(c.id))) continue;
            found = child;
            break;
        }
        if (found == kNone) return static_cast<Hwnd>(s.nodes[current].id);
        ancestorsFromRoot.push_back(static_cast<Hwnd>(s.nodes[current].id));
        const MirrorNode& f = s.nodes[found];
        originX += f.x + f.border;
        originY += f.y + f.border;
        const int px = screenX - originX, py = screenY - originY;
        inShown = inShown && px >= 0 && py >= 0 && px < f.width && py < f.height &&
                  (!f.Has(MirrorNode::kBoundingShaped) || InRectangles(s.Shape(found, XCB_SHAPE_SK_BOUNDING), px, py)) &&
                  (!f.Has(MirrorNode::kClipShaped) || InRectangles(s.Shape(found, XCB_SHAPE_SK_CLIP), px, py));
        current = found;
    }
}

// As TakeVisibleRegion: the window's outer rectangle within its bounding shape, within each
// ancestor's inside and shapes, less each viewable InputOutput sibling above it or above an
// ancestor, cut to that sibling's bounding shape. A mirror of a subtree knows nothing above its top
// window: it keeps to the top window's inside and the screen.
ScreenRegion X11Mirror::VisibleRegion(Hwnd hwnd, const std::function<bool(Hwnd)>& notAbove) const {
    const MirrorState& s = *state_;
    const std::uint32_t index = s.Find(hwnd);
    if (index == kNone || s.MapStateOf(index) != MapState::Viewable) return {};
    // The chain from the window up to the top, and each one's inside origin on the screen.
    std::vector<std::uint32_t> levels;
    for (std::uint32_t i = index; i != kNone; i = s.nodes[i].parent) levels.push_back(i);
    const std::size_t count = levels.size();
    std::vector<std::pair<int, int>> origins(count);
    s.InsideOrigin(levels.back(), origins.back().first, origins.back().second);
    for (std::size_t k = count - 1; k-- > 0;) {
        const MirrorNode& node = s.nodes[levels[k]];
        origins[k] = {origins[k + 1].first + node.x + node.border, origins[k + 1].second + node.y + node.border};
    }
    const auto inside = [&](std::size_t k) {
        const MirrorNode& node = s.nodes[levels[k]];
        return Rect{origins[k].first, origins[k].second, origins[k].first + node.width, origins[k].second + node.height};
    };
    const bool whole = s.top == static_cast<Hwnd>(s.x.root());
    const std::size_t below = whole ? count - 1 : count;  // the levels below the root
    ScreenRegion region(s.OuterRect(index));
    for (std::size_t k = 0; k < below; ++k) {
        const bool ancestor = k > 0;
        if (ancestor) region.Intersect(inside(k));
        if (!s.hasShape) continue;  // without SHAPE nothing is shaped
        const MirrorNode& node = s.nodes[levels[k]];
        if (node.Has(MirrorNode::kBoundingShaped))
            region.Intersect(ShapeOf(s, levels[k], XCB_SHAPE_SK_BOUNDING, origins[k].first, origins[k].second));
        if (ancestor && node.Has(MirrorNode::kClipShaped))
            region.Intersect(ShapeOf(s, levels[k], XCB_SHAPE_SK_CLIP, origins[k].first, origins[k].second));
    }
    if (whole) {
        region.Intersect(inside(count - 1));
    } else {
        region.Intersect(Rect{0, 0, s.x.screen()->width_in_pixels, s.x.screen()->height_in_pixels});
    }
    for (std::size_t k = 0; k + 1 < count; ++k) {
        const int parentX = origins[k + 1].first, parentY = origins[k + 1].second;
        for (std::uint32_t sibling = s.nodes[levels[k]].above; sibling != kNone; sibling = s.nodes[sibling].above) {
            if (region.Empty()) return region;
            const MirrorNode& node = s.nodes[sibling];
            if (!node.Has(MirrorNode::kMapped) || node.Has(MirrorNode::kInputOnly)) continue;
            if (notAbove && notAbove(static_cast<Hwnd>(node.id))) continue;
            const int left = parentX + node.x, top = parentY + node.y, b = node.border;
            ScreenRegion cover({left, top, left + node.width + 2 * b, top + node.height + 2 * b});
            if (node.Has(MirrorNode::kBoundingShaped))
                cover.Intersect(ShapeOf(s, sibling, XCB_SHAPE_SK_BOUNDING, left + b, top + b));
            region.Subtract(cover);
        }
    }
    return region;
}

}  // namespace winops::x11
