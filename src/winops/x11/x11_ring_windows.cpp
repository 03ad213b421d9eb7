// The windows of ours that show one window's outline on X11: click-through rectangles above everything.
#include "winops/x11/x11_ring_windows.h"

#include <xcb/shape.h>

#include <algorithm>
#include <cstdint>

namespace winops::x11 {
namespace {

// A pixmap the size of `r` holding the inverted screen pixels under it. The copy from the root
// with IncludeInferiors takes what every window shows there, our own outlines included, so two
// outlines over the same pixels give them back as they were.
xcb_pixmap_t InvertedCopy(X11Connection& x, xcb_gcontext_t gc, const Rect& r) {
    xcb_connection_t* c = x.get();
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    const auto width = static_cast<std::uint16_t>(r.right - r.left);
    const auto height = static_cast<std::uint16_t>(r.bottom - r.top);
    xcb_create_pixmap(c, x.screen()->root_depth, pixmap, x.root(), width, height);
    xcb_copy_area(c, x.root(), pixmap, gc, static_cast<std::int16_t>(r.left), static_cast<std::int16_t>(r.top), 0, 0,
                  width, height);
    return pixmap;
}

// An 8 x 8 tile of black and white diagonal stripes: visible on any picture underneath.
xcb_pixmap_t Stripes(X11Connection& x) {
    xcb_connection_t* c = x.get();
    const xcb_screen_t& screen = *x.screen();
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
    return stripes;
}

// A click-through override-redirect window over `r` with that background, not yet mapped.
xcb_window_t MakeWindow(X11Connection& x, const Rect& r, xcb_pixmap_t background) {
    xcb_connection_t* c = x.get();
    const xcb_screen_t& screen = *x.screen();
    const xcb_window_t window = xcb_generate_id(c);
    // Values in the order of their mask bits.
    const std::uint32_t values[] = {background, 1u, XCB_EVENT_MASK_NO_EVENT};
    xcb_create_window(c, screen.root_depth, window, screen.root, static_cast<std::int16_t>(r.left),
                      static_cast<std::int16_t>(r.top), static_cast<std::uint16_t>(r.right - r.left),
                      static_cast<std::uint16_t>(r.bottom - r.top), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen.root_visual, XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, window, 0, 0, 0,
                         nullptr);
    return window;
}

}  // namespace

RingWindows::RingWindows(X11Connection& x, const std::vector<Rect>& rects, Look look) : x_(x) {
    xcb_connection_t* c = x.get();
    if (rects.empty()) return;
    x.KeepEffectsAtClose();  // an outline shown must show, and one taken away must go
    // One background a rectangle when inverted; one tile for all when striped.
    std::vector<xcb_pixmap_t> backgrounds;
    if (look == Look::kInverted) {
        const xcb_gcontext_t gc = xcb_generate_id(c);
        // Values in the order of their mask bits.
        const std::uint32_t values[] = {XCB_GX_COPY_INVERTED, XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS, 0u};
        xcb_create_gc(c, gc, x.root(), XCB_GC_FUNCTION | XCB_GC_SUBWINDOW_MODE | XCB_GC_GRAPHICS_EXPOSURES, values);
        // Every copy is taken before any window of this outline shows.
        for (const Rect& r : rects) backgrounds.push_back(InvertedCopy(x, gc, r));
        xcb_free_gc(c, gc);
    } else {
        backgrounds.push_back(Stripes(x));
    }
    for (std::size_t i = 0; i < rects.size(); ++i)
        windows_.push_back(MakeWindow(x, rects[i], backgrounds[look == Look::kInverted ? i : 0]));
    // A window keeps its background pixmap; ours go now.
    for (const xcb_pixmap_t pixmap : backgrounds) xcb_free_pixmap(c, pixmap);
    // Made last, each lies on top of the root's children: mapped, the outline stands above every window.
    for (const xcb_window_t window : windows_) xcb_map_window(c, window);
    xcb_flush(c);
}

bool RingWindows::Holds(xcb_window_t window) const {
    return std::find(windows_.begin(), windows_.end(), window) != windows_.end();
}

RingWindows::~RingWindows() {
    if (!windows_.empty()) x_.KeepEffectsAtClose();
    for (const xcb_window_t window : windows_) xcb_destroy_window(x_.get(), window);
    xcb_flush(x_.get());
}

}  // namespace winops::x11
