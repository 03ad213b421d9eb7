// Drawing the inverted window outline on X11: device contexts, pens, and the outlines shown.
#include "winops/x11/x11_frame.h"

#include <algorithm>
#include <string>
#include <utility>

#include "winops/frame_ring.h"
#include "winops/screen_region.h"
#include "winops/x11/x11_visible_region.h"
#include "winops/x11/xcb_reply.h"

namespace winops::x11 {
namespace {

bool IsEmpty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

OuterRectRequest AskOuterRect(X11Connection& x, Hwnd hwnd) {
    const auto window = static_cast<xcb_window_t>(hwnd);
    return {{x.get(), xcb_get_geometry(x.get(), window)},
            {x.get(), xcb_translate_coordinates(x.get(), window, x.root(), 0, 0)}};
}

Rect TakeOuterRect(OuterRectRequest request) {
    const auto geometry = Take(std::move(request.geometry));
    const auto origin = Take(std::move(request.origin));
    if (!geometry || !origin) return {};
    // translate_coordinates gives the inside's origin; the border lies around it.
    const int border = geometry->border_width;
    const int left = origin->dst_x - border;
    const int top = origin->dst_y - border;
    return {left, top, left + geometry->width + 2 * border, top + geometry->height + 2 * border};
}

bool QueryOuterRect(X11Connection& x, Hwnd hwnd, Rect& rect) {
    rect = {};
    if (hwnd <= 0) return false;
    rect = TakeOuterRect(AskOuterRect(x, hwnd));
    return !IsEmpty(rect);
}

X11FrameDrawing::X11FrameDrawing(X11Connection& x) : x_(x), compositor_(x) {}

X11FrameDrawing::~X11FrameDrawing() { shown_.clear(); }

void X11FrameDrawing::UseMirror(const X11Mirror* mirror, std::function<bool(Hwnd)> ours) {
    mirror_ = mirror;
    ours_ = std::move(ours);
    compositor_.SetFedFromOutside(mirror != nullptr);
    // Asked now, while the mirror is built: from here on the answer follows the selection's
    // events, and no outline waits for it.
    if (mirror_) compositor_.Answer(compositor_.Ask());
}

bool X11FrameDrawing::OutlineOutdated(Hwnd hwnd) {
    const auto shown = shown_.find(hwnd);
    if (!mirror_ || shown == shown_.end()) return false;
    Surface now;
    Survey(hwnd, now, nullptr, nullptr);
    const Shown& then = shown->second;
    if (now.outer.right - now.outer.left != then.outer.right - then.outer.left ||
        now.outer.bottom - now.outer.top != then.outer.bottom - then.outer.top)
        return true;
    return now.composited != then.striped ||
           RingOn(now, then.left, then.top, then.right, then.bottom, then.penWidth) != then.ring;
}

ScreenRegion X11FrameDrawing::RingOn(const Surface& surface, int left, int top, int right, int bottom, int penWidth) {
    const int width = surface.outer.right - surface.outer.left;
    const int height = surface.outer.bottom - surface.outer.top;
    if (width <= 0 || height <= 0) return {};
    ScreenRegion ring = ScreenRegion::Union(FrameRing(left, top, right, bottom, penWidth, width, height));
    ring.Translate(surface.outer.left, surface.outer.top);
    ring.Intersect(surface.visible);
    return ring;
}

std::vector<Hwnd> X11FrameDrawing::Outlined() const {
    std::vector<Hwnd> windows;
    for (const auto& [hwnd, ring] : shown_) windows.push_back(hwnd);
    return windows;
}

Hdc X11FrameDrawing::GetWindowDC(Hwnd hwnd, const std::vector<Hwnd>* ancestorsFromRoot, SurveyAhead* ahead) {
    Surface surface;
    // Taking an outline away needs nothing from the server.
    if (!shown_.count(hwnd)) Survey(hwnd, surface, ancestorsFromRoot, ahead);
    const Hdc handle = objects_.GetWindowDC(hwnd);
    surfaces_.emplace(handle, std::move(surface));
    return handle;
}

void X11FrameDrawing::Survey(Hwnd hwnd, Surface& surface, const std::vector<Hwnd>* ancestorsFromRoot,
                             SurveyAhead* ahead) {
    surface.surveyed = true;
    if (hwnd <= 0) return;  // no window: nothing to draw on
    if (mirror_) {
        // The compositor's answer follows its selection's events: no round trip either.
        CompositorWatch::Question compositor = compositor_.Ask();
        mirror_->OuterRect(hwnd, surface.outer);
        surface.visible = mirror_->VisibleRegion(hwnd, ours_);
        surface.composited = compositor_.Answer(std::move(compositor));
        return;
    }
    // The window's place, the compositing manager's presence and the window's visible region, all
    // asked together: the first two come with the region's first answers, or were asked before.
    CompositorWatch::Question compositor = compositor_.Ask();
    OuterRectRequest outer;
    WindowChain chain;
    if (ahead) {
        chain = std::move(ahead->chain);
    } else {
        outer = AskOuterRect(x_, hwnd);
        chain = TakeWindowChain(ancestorsFromRoot ? AskWindowChain(x_, hwnd, *ancestorsFromRoot)
                                                  : FindWindowChain(x_, hwnd));
    }
    if (chain.state == WindowChain::State::kStale) chain = TakeWindowChain(FindWindowChain(x_, hwnd));
    // Outlines shown are no windows above this one: where they cross it, the new outline inverts
    // what they show, as a second inversion of the same pixels does.
    for (WindowChain::Level& level : chain.levels)
        std::erase_if(level.above, [this](Hwnd w) { return IsOurs(static_cast<xcb_window_t>(w)); });
    CoverRequest cover = AskCover(x_, std::move(chain));
    surface.outer = ahead ? ahead->outer : TakeOuterRect(std::move(outer));
    surface.visible = TakeVisibleRegion(std::move(cover));
    // Last: a change of compositing manager made before the server answered the region has come
    // in with those answers.
    surface.composited = compositor_.Answer(std::move(compositor));
}

bool X11FrameDrawing::IsOurs(xcb_window_t window) const {
    for (const auto& [hwnd, shown] : shown_)
        if (shown.windows.Holds(window)) return true;
    return false;
}

int X11FrameDrawing::ReleaseDC(Hwnd hwnd, Hdc dc) {
    if (objects_.ReleaseDC(hwnd, dc) == 0) return 0;
    surfaces_.erase(dc);
    return 1;
}

int X11FrameDrawing::SetROP2(Hdc dc, int mode) { return objects_.SetROP2(dc, mode); }
Hpen X11FrameDrawing::CreatePen(int style, int width, std::uint32_t colour) {
    return objects_.CreatePen(style, width, colour);
}
Hgdiobj X11FrameDrawing::GetStockObject(int object) { return objects_.GetStockObject(object); }
Hgdiobj X11FrameDrawing::SelectObject(Hdc dc, Hgdiobj object) { return objects_.SelectObject(dc, object); }
bool X11FrameDrawing::DeleteObject(Hgdiobj object) { return objects_.DeleteObject(object); }

bool X11FrameDrawing::Rectangle(Hdc handle, int left, int top, int right, int bottom) {
    const DrawingObjects::Context* dc = objects_.Find(handle);
    if (!dc) return false;
    Surface& surface = surfaces_[handle];
    // Only inverting drawing and the hollow brush exist here: what the outline needs.
    if (dc->mode != R2_NOT) return false;
    // The second inversion: the outline goes, however the window has changed since.
    if (auto shown = shown_.find(dc->hwnd); shown != shown_.end()) {
        shown_.erase(shown);
        return true;
    }
    // A context obtained while the outline showed learns now what it draws on.
    if (!surface.surveyed) Survey(dc->hwnd, surface, nullptr, nullptr);
    const int penWidth = objects_.PenWidth(*dc);
    const int width = surface.outer.right - surface.outer.left;
    const int height = surface.outer.bottom - surface.outer.top;
    if (width <= 0 || height <= 0) return true;  // nothing to draw on
    if (ScreenRegion::Union(FrameRing(left, top, right, bottom, penWidth, width, height)).Empty()) return true;
    // Kept even where nothing of it shows, so that the next call takes it away and shows nothing.
    shown_.try_emplace(dc->hwnd, x_, RingOn(surface, left, top, right, bottom, penWidth), surface.composited,
                       surface.outer, left, top, right, bottom, penWidth);
    return true;
}

}  // namespace winops::x11
