// The outline on X11: where a window shows, as the server or the mirror tells it, and the windows of ours that show its ring.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "winops/keyed_rings.h"
#include "winops/outline_drawing.h"
#include "winops/records.h"
#include "winops/x11/x11_compositor_watch.h"
#include "winops/x11/x11_connection.h"
#include "winops/x11/x11_mirror.h"
#include "winops/x11/x11_ring_windows.h"
#include "winops/x11/x11_visible_region.h"
#include "winops/x11/xcb_reply.h"

namespace winops::x11 {

// The window's outer rectangle (border included) in screen coordinates: false and all zeros for
// handle 0 or a window that is gone. One round trip.
bool QueryOuterRect(X11Connection& x, Hwnd hwnd, Rect& rect);
// The same in two steps, so that other questions can share its round trip.
struct OuterRectRequest {
    Cookie<xcb_get_geometry_reply> geometry;
    Cookie<xcb_translate_coordinates_reply> origin;
};
OuterRectRequest AskOuterRect(X11Connection& x, Hwnd hwnd);
Rect TakeOuterRect(OuterRectRequest request);

// What a context needs to know of its window, where it has been asked before (with the
// window-at-point descent): its outer rectangle and the first step of its visible region.
struct SurveyAhead {
    Rect outer;
    WindowChain chain;
};

// The outline on X11 (winops::OutlineDrawing keeps its contexts, pens and toggle).
//
// A context records, when it is obtained, its window's outer rectangle, whether a compositing
// manager runs (followed through its selection's events, x11_compositor_watch.h), and the window's
// visible region (x11_visible_region.h), all asked together, so that they describe the window at
// one moment and cost the region's round trips alone (one, where the rectangle and the region's
// first step were asked with the window-at-point descent); for a window whose outline is shown
// nothing is asked, as taking it away needs nothing. An outline shows as windows of ours
// (RingWindows) that look like the pixels beneath inverted, or striped under a compositing manager.
// Outlines still shown go with this object, or with the connection.
class X11FrameDrawing final : public OutlineDrawing {
public:
    explicit X11FrameDrawing(X11Connection& x);

    // `ancestorsFromRoot`, when given, is the path from the root down to the window's parent, as the
    // window-at-point descent met it: the visible region then costs 2 round trips at any depth.
    // `ahead`, when given, is what was asked of the window before: only the rest is asked.
    Hdc GetWindowDC(Hwnd hwnd, const std::vector<Hwnd>* ancestorsFromRoot = nullptr, SurveyAhead* ahead = nullptr);
    // From now on, until it is called with null, a context learns what it needs of its window from
    // `mirror`, which knows the whole screen, with no round trip; `ours` names the program's own
    // windows, which cover nothing. The compositing manager's changes then reach its watch through
    // CompositorEvent, since the mirror's owner reads the connection's events. Without a mirror,
    // OutlineOutdated says false, as it would cost round trips.
    void UseMirror(const X11Mirror* mirror, std::function<bool(Hwnd)> ours);
    bool CompositorEvent(const xcb_generic_event_t& event) { return compositor_.Offer(event); }

private:
    void Survey(Hwnd hwnd, Surface& surface) override { Survey(hwnd, surface, nullptr, nullptr); }
    void Survey(Hwnd hwnd, Surface& surface, const std::vector<Hwnd>* ancestorsFromRoot, SurveyAhead* ahead);
    bool SurveysFreely() const override { return mirror_ != nullptr; }
    void ShowRing(Hwnd hwnd, const std::vector<Rect>& ring, bool striped) override;
    void HideRing(Hwnd hwnd) override { rings_.Remove(hwnd); }

    X11Connection& x_;
    CompositorWatch compositor_;
    const X11Mirror* mirror_ = nullptr;
    std::function<bool(Hwnd)> ours_;
    KeyedRings<RingWindows> rings_;
};

}  // namespace winops::x11
