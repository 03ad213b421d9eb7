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

// The one stock object there is: the hollow brush. It is never created or freed.
constexpr Hgdiobj kNullBrushHandle = 0x40000000 | NULL_BRUSH;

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

Hgdiobj X11FrameDrawing::NextHandle() {
    do {
        lastHandle_ = lastHandle_ >= 0x3FFFFFFF ? 1 : lastHandle_ + 1;
    } while (dcs_.count(lastHandle_) || pens_.count(lastHandle_));
    return lastHandle_;
}

std::vector<Hwnd> X11FrameDrawing::Outlined() const {
    std::vector<Hwnd> windows;
    for (const auto& [hwnd, ring] : shown_) windows.push_back(hwnd);
    return windows;
}

Hdc X11FrameDrawing::GetWindowDC(Hwnd hwnd, const std::vector<Hwnd>* ancestorsFromRoot, SurveyAhead* ahead) {
    DeviceContext dc;
    dc.hwnd = hwnd;
    // Taking an outline away needs nothing from the server.
    if (!shown_.count(hwnd)) Survey(dc, ancestorsFromRoot, ahead);
    const Hdc handle = NextHandle();
    dcs_.emplace(handle, std::move(dc));
    return handle;
}

void X11FrameDrawing::Survey(DeviceContext& dc, const std::vector<Hwnd>* ancestorsFromRoot, SurveyAhead* ahead) {
    dc.surveyed = true;
    if (dc.hwnd <= 0) return;  // no window: nothing to draw on
    // The window's place, the compositing manager's presence and the window's visible region, all
    // asked together: the first two come with the region's first answers, or were asked before.
    CompositorWatch::Question compositor = compositor_.Ask();
    OuterRectRequest outer;
    WindowChain chain;
    if (ahead) {
        chain = std::move(ahead->chain);
    } else {
        outer = AskOuterRect(x_, dc.hwnd);
        chain = TakeWindowChain(ancestorsFromRoot ? AskWindowChain(x_, dc.hwnd, *ancestorsFromRoot)
                                                  : FindWindowChain(x_, dc.hwnd));
    }
    if (chain.state == WindowChain::State::kStale) chain = TakeWindowChain(FindWindowChain(x_, dc.hwnd));
    // Outlines shown are no windows above this one: where they cross it, the new outline inverts
    // what they show, as a second inversion of the same pixels does.
    for (WindowChain::Level& level : chain.levels)
        std::erase_if(level.above, [this](Hwnd w) { return IsOurs(static_cast<xcb_window_t>(w)); });
    CoverRequest cover = AskCover(x_, std::move(chain));
    dc.outer = ahead ? ahead->outer : TakeOuterRect(std::move(outer));
    dc.visible = TakeVisibleRegion(std::move(cover));
    // Last: a change of compositing manager made before the server answered the region has come
    // in with those answers.
    dc.composited = compositor_.Answer(std::move(compositor));
}

bool X11FrameDrawing::IsOurs(xcb_window_t window) const {
    for (const auto& [hwnd, ring] : shown_)
        if (ring.Holds(window)) return true;
    return false;
}

int X11FrameDrawing::ReleaseDC(Hwnd hwnd, Hdc dc) {
    auto it = dcs_.find(dc);
    if (it == dcs_.end() || it->second.hwnd != hwnd) return 0;
    dcs_.erase(it);
    return 1;
}

int X11FrameDrawing::SetROP2(Hdc dc, int mode) {
    auto it = dcs_.find(dc);
    if (it == dcs_.end()) return 0;
    return std::exchange(it->second.mode, mode);
}

Hpen X11FrameDrawing::CreatePen(int style, int width, std::uint32_t colour) {
    static_cast<void>(colour);  // drawing inverts; the pen's colour plays no part
    if (style != PS_SOLID) return 0;
    const Hpen handle = NextHandle();
    pens_.emplace(handle, Pen{style, std::max(width, 1)});
    return handle;
}

Hgdiobj X11FrameDrawing::GetStockObject(int object) { return object == NULL_BRUSH ? kNullBrushHandle : 0; }

Hgdiobj X11FrameDrawing::SelectObject(Hdc dc, Hgdiobj object) {
    auto it = dcs_.find(dc);
    if (it == dcs_.end()) return 0;
    if (object == kNullBrushHandle) return std::exchange(it->second.brush, object);
    if (pens_.count(object)) return std::exchange(it->second.pen, object);
    return 0;
}

bool X11FrameDrawing::DeleteObject(Hgdiobj object) {
    if (object == kNullBrushHandle) return true;  // a stock object stays
    return pens_.erase(object) != 0;
}

bool X11FrameDrawing::Rectangle(Hdc handle, int left, int top, int right, int bottom) {
    auto it = dcs_.find(handle);
    if (it == dcs_.end()) return false;
    DeviceContext& dc = it->second;
    // Only inverting drawing and the hollow brush exist here: what the outline needs.
    if (dc.mode != R2_NOT) return false;
    // The second inversion: the outline goes, however the window has changed since.
    if (auto shown = shown_.find(dc.hwnd); shown != shown_.end()) {
        shown_.erase(shown);
        return true;
    }
    // A context obtained while the outline showed learns now what it draws on.
    if (!dc.surveyed) Survey(dc, nullptr, nullptr);
    auto pen = pens_.find(dc.pen);
    const int penWidth = pen != pens_.end() ? pen->second.width : 1;
    const int width = dc.outer.right - dc.outer.left;
    const int height = dc.outer.bottom - dc.outer.top;
    if (width <= 0 || height <= 0) return true;  // nothing to draw on
    ScreenRegion ring = ScreenRegion::Union(FrameRing(left, top, right, bottom, penWidth, width, height));
    if (ring.Empty()) return true;
    ring.Translate(dc.outer.left, dc.outer.top);
    ring.Intersect(dc.visible);
    // Kept even where nothing of it shows, so that the next call takes it away and shows nothing.
    shown_.try_emplace(dc.hwnd, x_, ring.Rects(),
                       dc.composited ? RingWindows::Look::kStriped : RingWindows::Look::kInverted);
    return true;
}

}  // namespace winops::x11
