// The outline on X11: where a window shows, as the server or the mirror tells it, and the windows of ours that show its ring.
#include "winops/x11/x11_frame.h"

#include <algorithm>
#include <string>
#include <utility>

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

void X11FrameDrawing::UseMirror(const X11Mirror* mirror, std::function<bool(Hwnd)> ours) {
    mirror_ = mirror;
    ours_ = std::move(ours);
    compositor_.SetFedFromOutside(mirror != nullptr);
    // Asked now, while the mirror is built: from here on the answer follows the selection's
    // events, and no outline waits for it.
    if (mirror_) compositor_.Answer(compositor_.Ask());
}

Hdc X11FrameDrawing::GetWindowDC(Hwnd hwnd, const std::vector<Hwnd>* ancestorsFromRoot, SurveyAhead* ahead) {
    return OpenContext(hwnd, [&](Surface& surface) { Survey(hwnd, surface, ancestorsFromRoot, ahead); });
}

void X11FrameDrawing::Survey(Hwnd hwnd, Surface& surface, const std::vector<Hwnd>* ancestorsFromRoot,
                             SurveyAhead* ahead) {
    if (hwnd <= 0) return;  // no window: nothing to draw on
    if (mirror_) {
        // The compositor's answer follows its selection's events: no round trip either.
        CompositorWatch::Question compositor = compositor_.Ask();
        mirror_->OuterRect(hwnd, surface.outer);
        surface.visible = mirror_->VisibleRegion(hwnd, ours_);
        surface.striped = compositor_.Answer(std::move(compositor));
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
        std::erase_if(level.above, [this](Hwnd w) { return rings_.Holds(static_cast<xcb_window_t>(w)); });
    CoverRequest cover = AskCover(x_, std::move(chain));
    surface.outer = ahead ? ahead->outer : TakeOuterRect(std::move(outer));
    surface.visible = TakeVisibleRegion(std::move(cover));
    // Last: a change of compositing manager made before the server answered the region has come
    // in with those answers.
    surface.striped = compositor_.Answer(std::move(compositor));
}

void X11FrameDrawing::ShowRing(Hwnd hwnd, const std::vector<Rect>& ring, bool striped) {
    rings_.Add(hwnd, x_, ring, striped ? RingWindows::Look::kStriped : RingWindows::Look::kInverted);
}

}  // namespace winops::x11
