// Drawing the inverted window outline on X11: device contexts, pens, root inversion and shaped overlays.
#include "winops/x11/x11_frame.h"

#include <xcb/shape.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>

#include "winops/frame_ring.h"
#include "winops/x11/xcb_reply.h"

namespace winops::x11 {
namespace {

// The one stock object there is: the hollow brush. It is never created or freed.
constexpr Hgdiobj kNullBrushHandle = 0x40000000 | NULL_BRUSH;

bool IsEmpty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

// Takes a checked request's outcome; an error (a window gone meanwhile) is expected and dropped.
bool Succeeded(xcb_connection_t* c, xcb_void_cookie_t cookie) {
    xcb_generic_error_t* error = xcb_request_check(c, cookie);
    std::free(error);
    return error == nullptr;
}

std::vector<xcb_rectangle_t> ToXRectangles(const std::vector<Rect>& rects, int dx, int dy) {
    std::vector<xcb_rectangle_t> out;
    out.reserve(rects.size());
    for (const Rect& r : rects) {
        out.push_back({static_cast<std::int16_t>(r.left + dx), static_cast<std::int16_t>(r.top + dy),
                       static_cast<std::uint16_t>(r.right - r.left), static_cast<std::uint16_t>(r.bottom - r.top)});
    }
    return out;
}

Rect BoundingBox(const std::vector<Rect>& rects) {
    Rect box = rects.front();
    for (const Rect& r : rects) {
        box.left = std::min(box.left, r.left);
        box.top = std::min(box.top, r.top);
        box.right = std::max(box.right, r.right);
        box.bottom = std::max(box.bottom, r.bottom);
    }
    return box;
}

// The number of the connection's screen, for the _NET_WM_CM_S<n> selection.
int ScreenNumber(X11Connection& x) {
    int number = 0;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(x.get())); it.rem; xcb_screen_next(&it), ++number)
        if (it.data->root == x.root()) return number;
    return 0;
}

struct OuterRectRequest {
    Cookie<xcb_get_geometry_reply> geometry;
    Cookie<xcb_translate_coordinates_reply> origin;
};

OuterRectRequest AskOuterRect(X11Connection& x, xcb_window_t window) {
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

}  // namespace

bool QueryOuterRect(X11Connection& x, Hwnd hwnd, Rect& rect) {
    rect = {};
    if (hwnd <= 0) return false;
    rect = TakeOuterRect(AskOuterRect(x, static_cast<xcb_window_t>(hwnd)));
    return !IsEmpty(rect);
}

// A click-through window showing one ring: override-redirect, shaped to the ring's pixels, with
// an empty input shape. Destroyed with the object.
class X11FrameDrawing::Overlay {
public:
    Overlay(X11Connection& x, const Ring& ring) : x_(x), window_(xcb_generate_id(x.get())) {
        xcb_connection_t* c = x.get();
        const Rect box = BoundingBox(ring);
        const xcb_screen_t& screen = *x.screen();
        // Black and white stripes: visible on any picture underneath.
        const xcb_pixmap_t stripes = xcb_generate_id(c);
        xcb_create_pixmap(c, screen.root_depth, stripes, screen.root, 8, 8);
        const xcb_gcontext_t gc = xcb_generate_id(c);
        const std::uint32_t black[] = {screen.black_pixel};
        xcb_create_gc(c, gc, stripes, XCB_GC_FOREGROUND, black);
        const xcb_rectangle_t all{0, 0, 8, 8};
        xcb_poly_fill_rectangle(c, stripes, gc, 1, &all);
        const std::uint32_t white[] = {screen.white_pixel};
        xcb_change_gc(c, gc, XCB_GC_FOREGROUND, white);
        std::vector<xcb_point_t> points;
        for (int py = 0; py < 8; ++py)
            for (int px = 0; px < 8; ++px)
                if ((px + py) % 8 < 4) points.push_back({static_cast<std::int16_t>(px), static_cast<std::int16_t>(py)});
        xcb_poly_point(c, XCB_COORD_MODE_ORIGIN, stripes, gc, static_cast<std::uint32_t>(points.size()), points.data());
        xcb_free_gc(c, gc);

        const std::uint32_t values[] = {stripes, 1u, XCB_EVENT_MASK_NO_EVENT};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, screen.root, static_cast<std::int16_t>(box.left),
                          static_cast<std::int16_t>(box.top), static_cast<std::uint16_t>(box.right - box.left),
                          static_cast<std::uint16_t>(box.bottom - box.top), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen.root_visual, XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK,
                          values);
        xcb_free_pixmap(c, stripes);
        const auto shape = ToXRectangles(ring, -box.left, -box.top);
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, window_, 0, 0,
                             static_cast<std::uint32_t>(shape.size()), shape.data());
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, window_, 0, 0, 0,
                             nullptr);
        xcb_map_window(c, window_);
        const std::uint32_t above[] = {XCB_STACK_MODE_ABOVE};
        // The last request is checked: its answer also means the server has done all before it.
        Succeeded(c, xcb_configure_window_checked(c, window_, XCB_CONFIG_WINDOW_STACK_MODE, above));
    }
    Overlay(const Overlay&) = delete;
    Overlay& operator=(const Overlay&) = delete;
    ~Overlay() { Succeeded(x_.get(), xcb_destroy_window_checked(x_.get(), window_)); }

private:
    X11Connection& x_;
    xcb_window_t window_;
};

bool X11FrameDrawing::RingLess::operator()(const Ring& a, const Ring& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](const Rect& l, const Rect& r) {
        return std::tie(l.left, l.top, l.right, l.bottom) < std::tie(r.left, r.top, r.right, r.bottom);
    });
}

X11FrameDrawing::X11FrameDrawing(X11Connection& x) : x_(x) {}

X11FrameDrawing::~X11FrameDrawing() {
    overlays_.clear();
    if (invertGc_ != XCB_NONE) xcb_free_gc(x_.get(), invertGc_);
    xcb_flush(x_.get());
}

Hgdiobj X11FrameDrawing::NextHandle() {
    do {
        lastHandle_ = lastHandle_ >= 0x3FFFFFFF ? 1 : lastHandle_ + 1;
    } while (dcs_.count(lastHandle_) || pens_.count(lastHandle_));
    return lastHandle_;
}

xcb_atom_t X11FrameDrawing::CompositorSelection() {
    return x_.Atom("_NET_WM_CM_S" + std::to_string(ScreenNumber(x_)));
}

Hdc X11FrameDrawing::GetWindowDC(Hwnd hwnd) {
    DeviceContext dc;
    dc.hwnd = hwnd;
    const xcb_atom_t selection = CompositorSelection();
    // The window's place and the compositing manager's presence in one round trip.
    Cookie<xcb_get_selection_owner_reply> ownerCookie{x_.get(), xcb_get_selection_owner(x_.get(), selection)};
    if (hwnd > 0) dc.outer = TakeOuterRect(AskOuterRect(x_, static_cast<xcb_window_t>(hwnd)));
    const auto owner = Take(std::move(ownerCookie));
    dc.composited = selection != XCB_ATOM_NONE && owner && owner->owner != XCB_NONE;
    const Hdc handle = NextHandle();
    dcs_.emplace(handle, dc);
    return handle;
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
    const DeviceContext& dc = it->second;
    // Only inverting drawing and the hollow brush exist here: what the outline needs.
    if (dc.mode != R2_NOT) return false;
    auto pen = pens_.find(dc.pen);
    const int penWidth = pen != pens_.end() ? pen->second.width : 1;
    const int width = dc.outer.right - dc.outer.left;
    const int height = dc.outer.bottom - dc.outer.top;
    if (width <= 0 || height <= 0) return true;  // nothing to draw on
    Ring ring = FrameRing(left, top, right, bottom, penWidth, width, height);
    if (ring.empty()) return true;
    for (Rect& r : ring) {
        r.left += dc.outer.left;
        r.right += dc.outer.left;
        r.top += dc.outer.top;
        r.bottom += dc.outer.top;
    }
    // A ring shown as an overlay is taken away by the same call again, whoever composites now.
    if (dc.composited || overlays_.count(ring)) {
        ToggleOverlay(ring);
    } else {
        InvertOnRoot(ring);
    }
    return true;
}

void X11FrameDrawing::InvertOnRoot(const Ring& ring) {
    xcb_connection_t* c = x_.get();
    if (invertGc_ == XCB_NONE) {
        invertGc_ = xcb_generate_id(c);
        // Values in the order of their mask bits.
        const std::uint32_t values[] = {XCB_GX_INVERT, XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS, 0u};
        xcb_create_gc(c, invertGc_, x_.root(),
                      XCB_GC_FUNCTION | XCB_GC_GRAPHICS_EXPOSURES | XCB_GC_SUBWINDOW_MODE, values);
    }
    const auto rects = ToXRectangles(ring, 0, 0);
    // Checked, so that the pixels are inverted on the server when this returns.
    Succeeded(c, xcb_poly_fill_rectangle_checked(c, x_.root(), invertGc_, static_cast<std::uint32_t>(rects.size()),
                                                 rects.data()));
}

void X11FrameDrawing::ToggleOverlay(const Ring& ring) {
    if (auto it = overlays_.find(ring); it != overlays_.end()) {
        overlays_.erase(it);
        return;
    }
    overlays_.emplace(ring, std::make_unique<Overlay>(x_, ring));
}

}  // namespace winops::x11
