// Drawing the window outline on sway: device contexts, pens, and the outlines the overlay shows.
#include "winops/sway/sway_frame.h"

#include <utility>

#include "winops/frame_ring.h"

namespace winops::sway {

SwayFrameDrawing::SwayFrameDrawing(Overlay* overlay, std::function<const SwayTree*()> tree)
    : overlay_(overlay), tree_(std::move(tree)) {}

SwayFrameDrawing::~SwayFrameDrawing() {
    if (overlay_ && !shown_.empty()) overlay_->ShowRing({});
}

Hdc SwayFrameDrawing::GetWindowDC(Hwnd hwnd) {
    Surface surface;
    // Taking an outline away needs nothing from the tree.
    if (!shown_.count(hwnd)) Survey(hwnd, surface);
    const Hdc handle = objects_.GetWindowDC(hwnd);
    surfaces_.emplace(handle, std::move(surface));
    return handle;
}

int SwayFrameDrawing::ReleaseDC(Hwnd hwnd, Hdc dc) {
    if (objects_.ReleaseDC(hwnd, dc) == 0) return 0;
    surfaces_.erase(dc);
    return 1;
}

void SwayFrameDrawing::Survey(Hwnd hwnd, Surface& surface) {
    surface.surveyed = true;
    const SwayTree* tree = hwnd > 0 ? tree_() : nullptr;
    const SwayNode* node = tree ? tree->Find(hwnd) : nullptr;
    if (!node) return;  // no window: nothing to draw on
    surface.outer = node->outer;
    surface.visible = tree->VisibleRegion(hwnd);
}

void SwayFrameDrawing::ShowAll() {
    std::vector<Rect> rects;
    for (const auto& [hwnd, shown] : shown_) rects.insert(rects.end(), shown.ring.begin(), shown.ring.end());
    overlay_->ShowRing(rects);
}

std::vector<Rect> SwayFrameDrawing::RingOn(const Surface& surface, const Shown& drawn) {
    const int width = surface.outer.right - surface.outer.left;
    const int height = surface.outer.bottom - surface.outer.top;
    if (width <= 0 || height <= 0) return {};  // nothing to draw on
    ScreenRegion ring = ScreenRegion::Union(
        FrameRing(drawn.left, drawn.top, drawn.right, drawn.bottom, drawn.penWidth, width, height));
    if (ring.Empty()) return {};
    ring.Translate(surface.outer.left, surface.outer.top);
    ring.Intersect(surface.visible);
    return ring.Rects();
}

bool SwayFrameDrawing::OutlineOutdated(Hwnd hwnd) {
    const auto shown = shown_.find(hwnd);
    if (shown == shown_.end()) return false;
    Surface now;
    Survey(hwnd, now);
    return RingOn(now, shown->second) != shown->second.ring;
}

bool SwayFrameDrawing::Rectangle(Hdc handle, int left, int top, int right, int bottom) {
    const DrawingObjects::Context* dc = objects_.Find(handle);
    // Only inverting drawing and the hollow brush exist here: what the outline needs.
    if (!dc || !overlay_ || dc->mode != R2_NOT) return false;
    // The second inversion: the outline goes, however the window has changed since.
    if (const auto shown = shown_.find(dc->hwnd); shown != shown_.end()) {
        shown_.erase(shown);
        ShowAll();
        return true;
    }
    Surface& surface = surfaces_[handle];
    // A context obtained while the outline showed learns now what it draws on.
    if (!surface.surveyed) Survey(dc->hwnd, surface);
    Shown drawn{{}, left, top, right, bottom, objects_.PenWidth(*dc)};
    const int width = surface.outer.right - surface.outer.left;
    const int height = surface.outer.bottom - surface.outer.top;
    if (width <= 0 || height <= 0) return true;  // nothing to draw on
    if (FrameRing(left, top, right, bottom, drawn.penWidth, width, height).empty()) return true;
    drawn.ring = RingOn(surface, drawn);
    // Kept even where nothing of it shows, so that the next call takes it away and shows nothing,
    // and the ring it would be now can be told from the ring shown.
    shown_.emplace(dc->hwnd, std::move(drawn));
    ShowAll();
    return true;
}

}  // namespace winops::sway
