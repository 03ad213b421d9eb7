// Drawing the inverted window outline on X11: device contexts, pens, root inversion and shaped overlays.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "winops/records.h"
#include "winops/x11/x11_connection.h"

namespace winops::x11 {

// The window's outer rectangle (border included) in screen coordinates: false and all zeros for
// handle 0 or a window that is gone. One round trip.
bool QueryOuterRect(X11Connection& x, Hwnd hwnd, Rect& rect);

// The device contexts and pens of one backend, and what their drawing left on the screen.
//
// A context records its window's outer rectangle when it is obtained. Rectangle under R2_NOT
// inverts the pixels the pen covers (winops::FrameRing, clipped to the window): on the root
// window with IncludeInferiors when no compositing manager runs, else by showing a click-through
// overlay shaped to those pixels (and, for the same ring again, taking it away), since a
// compositing manager loses or smears what is drawn on the root. Overlays still shown go with
// this object. Only what the outline needs is drawn: R2_NOT with a solid pen; the brush is always
// hollow, and GetStockObject knows NULL_BRUSH alone.
class X11FrameDrawing {
public:
    explicit X11FrameDrawing(X11Connection& x);
    X11FrameDrawing(const X11FrameDrawing&) = delete;
    X11FrameDrawing& operator=(const X11FrameDrawing&) = delete;
    ~X11FrameDrawing();

    Hdc GetWindowDC(Hwnd hwnd);
    int ReleaseDC(Hwnd hwnd, Hdc dc);
    int SetROP2(Hdc dc, int mode);
    Hpen CreatePen(int style, int width, std::uint32_t colour);
    Hgdiobj GetStockObject(int object);
    Hgdiobj SelectObject(Hdc dc, Hgdiobj object);
    bool Rectangle(Hdc dc, int left, int top, int right, int bottom);
    bool DeleteObject(Hgdiobj object);

private:
    struct DeviceContext {
        Hwnd hwnd = 0;
        Rect outer;  // screen coordinates
        bool composited = false;
        int mode = R2_COPYPEN;  // until SetROP2
        Hgdiobj pen = 0;
        Hgdiobj brush = 0;
    };
    struct Pen {
        int style = 0;
        int width = 1;
    };
    class Overlay;
    using Ring = std::vector<Rect>;
    struct RingLess {
        bool operator()(const Ring& a, const Ring& b) const;
    };

    Hgdiobj NextHandle();
    void InvertOnRoot(const Ring& ring);
    void ToggleOverlay(const Ring& ring);
    xcb_atom_t CompositorSelection();

    X11Connection& x_;
    xcb_gcontext_t invertGc_ = XCB_NONE;
    Hgdiobj lastHandle_ = 0;
    std::map<Hdc, DeviceContext> dcs_;
    std::map<Hgdiobj, Pen> pens_;
    std::map<Ring, std::unique_ptr<Overlay>, RingLess> overlays_;
};

}  // namespace winops::x11
