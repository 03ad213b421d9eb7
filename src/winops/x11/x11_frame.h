// Drawing the inverted window outline on X11: device contexts, pens, and the outlines shown.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <map>
#include <vector>

#include "winops/drawing_objects.h"
#include "winops/records.h"
#include "winops/screen_region.h"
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

// The device contexts and pens of one backend (kept by winops::DrawingObjects), and the outlines
// their drawing shows.
//
// A context records, when it is obtained, its window's outer rectangle, whether a compositing
// manager runs (followed through its selection's events, x11_compositor_watch.h), and the window's
// visible region (x11_visible_region.h), all asked together, so that they describe the window at
// one moment and cost the region's round trips alone (one, where the rectangle and the region's
// first step were asked with the window-at-point descent); for a
// window whose outline is shown nothing is asked, as taking it away needs nothing. Rectangle under
// R2_NOT on the context of a window whose outline is not shown shows it: the pixels the pen covers
// (winops::FrameRing, clipped to the context) where the window shows, as windows of ours
// (RingWindows) that look like those pixels inverted, or striped under a compositing manager. On
// the context of a window whose outline is shown it takes that outline away, whatever its
// rectangle and wherever the window is now, or if it has gone: the outlines are known by their
// window, not by their pixels. Outlines still shown go with this object, or with the connection.
// Only what the outline needs is drawn: R2_NOT with a solid pen; the brush is always hollow, and
// GetStockObject knows NULL_BRUSH alone.
class X11FrameDrawing {
public:
    explicit X11FrameDrawing(X11Connection& x);
    X11FrameDrawing(const X11FrameDrawing&) = delete;
    X11FrameDrawing& operator=(const X11FrameDrawing&) = delete;
    ~X11FrameDrawing();

    // `ancestorsFromRoot`, when given, is the path from the root down to the window's parent, as the
    // window-at-point descent met it: the visible region then costs 2 round trips at any depth.
    // `ahead`, when given, is what was asked of the window before: only the rest is asked.
    Hdc GetWindowDC(Hwnd hwnd, const std::vector<Hwnd>* ancestorsFromRoot = nullptr, SurveyAhead* ahead = nullptr);
    // The windows whose outline is shown.
    std::vector<Hwnd> Outlined() const;
    // From now on, until it is called with null, a context learns what it needs of its window from
    // `mirror`, which knows the whole screen, with no round trip; `ours` names the program's own
    // windows, which cover nothing. The compositing manager's changes then reach its watch through
    // CompositorEvent, since the mirror's owner reads the connection's events.
    void UseMirror(const X11Mirror* mirror, std::function<bool(Hwnd)> ours);
    bool CompositorEvent(const xcb_generic_event_t& event) { return compositor_.Offer(event); }
    // With a mirror: whether the outline shown on `hwnd` is not the one that drawing it now would
    // show (the window moved, was resized, covered, uncovered, reshaped, hidden or has gone, or a
    // compositing manager came or went). False where it shows no outline, and without a mirror.
    bool OutlineOutdated(Hwnd hwnd);
    int ReleaseDC(Hwnd hwnd, Hdc dc);
    int SetROP2(Hdc dc, int mode);
    Hpen CreatePen(int style, int width, std::uint32_t colour);
    Hgdiobj GetStockObject(int object);
    Hgdiobj SelectObject(Hdc dc, Hgdiobj object);
    bool Rectangle(Hdc dc, int left, int top, int right, int bottom);
    bool DeleteObject(Hgdiobj object);

private:
    // What a context knows of its window, besides what DrawingObjects keeps.
    struct Surface {
        Rect outer;  // screen coordinates
        bool composited = false;
        ScreenRegion visible;  // where the window shows, screen coordinates
        bool surveyed = false;  // the three above asked
    };
    void Survey(Hwnd hwnd, Surface& surface, const std::vector<Hwnd>* ancestorsFromRoot, SurveyAhead* ahead);
    // An outline shown: its windows, and what it was drawn from.
    struct Shown {
        Shown(X11Connection& x, ScreenRegion drawn, bool stripes, const Rect& windowOuter, int l, int t, int r, int b,
              int pen)
            : windows(x, drawn.Rects(), stripes ? RingWindows::Look::kStriped : RingWindows::Look::kInverted),
              ring(std::move(drawn)), striped(stripes), outer(windowOuter), left(l), top(t), right(r), bottom(b),
              penWidth(pen) {}
        RingWindows windows;
        ScreenRegion ring;  // where it shows, screen coordinates
        bool striped = false;
        Rect outer;  // the window's outer rectangle then
        int left = 0, top = 0, right = 0, bottom = 0, penWidth = 0;  // the rectangle drawn
    };
    // The pixels the rectangle covers on a surface, where the window shows.
    static ScreenRegion RingOn(const Surface& surface, int left, int top, int right, int bottom, int penWidth);
    // Whether the window is one that shows an outline.
    bool IsOurs(xcb_window_t window) const;

    X11Connection& x_;
    CompositorWatch compositor_;
    DrawingObjects objects_;
    std::map<Hdc, Surface> surfaces_;  // by the context, while it is not released
    std::map<Hwnd, Shown> shown_;  // by the window outlined
    const X11Mirror* mirror_ = nullptr;
    std::function<bool(Hwnd)> ours_;
};

}  // namespace winops::x11
