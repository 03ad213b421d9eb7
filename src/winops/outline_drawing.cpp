// The outline every backend draws: the drawing calls, the toggle by window, and the rings shown, kept by their window.
#include "winops/outline_drawing.h"

#include <utility>

#include "winops/frame_ring.h"

namespace winops {
namespace {

bool IsEmpty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }
int Width(const Rect& r) { return r.right - r.left; }
int Height(const Rect& r) { return r.bottom - r.top; }

}  // namespace

Hdc OutlineDrawing::GetWindowDC(Hwnd hwnd) {
    return OpenContext(hwnd, [&](Surface& surface) { Survey(hwnd, surface); });
}

Hdc OutlineDrawing::OpenContext(Hwnd hwnd, const std::function<void(Surface&)>& survey) {
    Context context;
    // Taking an outline away needs nothing of the window.
    if (!Shows(hwnd)) {
        if (hwnd != 0) survey(context.surface);
        context.surveyed = true;
    }
    const Hdc handle = objects_.GetWindowDC(hwnd);
    contexts_.emplace(handle, std::move(context));
    return handle;
}

int OutlineDrawing::ReleaseDC(Hwnd hwnd, Hdc dc) {
    if (objects_.ReleaseDC(hwnd, dc) == 0) return 0;
    contexts_.erase(dc);
    return 1;
}

std::vector<Hwnd> OutlineDrawing::Outlined() const {
    std::vector<Hwnd> windows;
    for (const auto& [hwnd, shown] : shown_) windows.push_back(hwnd);
    return windows;
}

std::vector<Rect> OutlineDrawing::RingsShown() const {
    std::vector<Rect> rects;
    for (const auto& [hwnd, shown] : shown_) {
        const std::vector<Rect> ring = shown.ring.Rects();
        rects.insert(rects.end(), ring.begin(), ring.end());
    }
    return rects;
}

ScreenRegion OutlineDrawing::RingOn(const Surface& surface, const Shown& drawn) {
    if (IsEmpty(surface.outer)) return {};  // nothing to draw on
    ScreenRegion ring = ScreenRegion::Union(FrameRing(drawn.left, drawn.top, drawn.right, drawn.bottom, drawn.penWidth,
                                                      Width(surface.outer), Height(surface.outer)));
    ring.Translate(surface.outer.left, surface.outer.top);
    ring.Intersect(surface.visible);
    return ring;
}

bool OutlineDrawing::OutlineOutdated(Hwnd hwnd) {
    const auto shown = shown_.find(hwnd);
    if (shown == shown_.end() || !SurveysFreely()) return false;
    Surface now;
    Survey(hwnd, now);
    const Shown& then = shown->second;
    // A window of another size is drawn another rectangle.
    if (Width(now.outer) != Width(then.surface.outer) || Height(now.outer) != Height(then.surface.outer)) return true;
    return now.striped != then.surface.striped || RingOn(now, then) != then.ring;
}

bool OutlineDrawing::Rectangle(Hdc handle, int left, int top, int right, int bottom) {
    const DrawingObjects::Context* dc = objects_.Find(handle);
    // Only inverting drawing and the hollow brush exist here: what the outline needs.
    if (!dc || !CanShow() || dc->mode != R2_NOT) return false;
    const Hwnd hwnd = dc->hwnd;
    // The second inversion: the outline goes, however the window has changed since.
    if (const auto shown = shown_.find(hwnd); shown != shown_.end()) {
        shown_.erase(shown);
        HideRing(hwnd);
        return true;
    }
    Context& context = contexts_[handle];
    // A context obtained while the outline showed learns now what it draws on.
    if (!context.surveyed) {
        if (hwnd != 0) Survey(hwnd, context.surface);
        context.surveyed = true;
    }
    const Surface& surface = context.surface;
    Shown drawn{left, top, right, bottom, objects_.PenWidth(*dc), surface, {}};
    if (IsEmpty(surface.outer)) return true;  // nothing to draw on
    if (FrameRing(left, top, right, bottom, drawn.penWidth, Width(surface.outer), Height(surface.outer)).empty())
        return true;
    drawn.ring = RingOn(surface, drawn);
    const std::vector<Rect> ring = drawn.ring.Rects();
    const bool striped = surface.striped;
    shown_.emplace(hwnd, std::move(drawn));
    ShowRing(hwnd, ring, striped);
    return true;
}

}  // namespace winops
