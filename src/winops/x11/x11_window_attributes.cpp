// A window's place, border, map state and WM_CLASS instance on X11, asked together.
#include "winops/x11/x11_window_attributes.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>

namespace winops::x11 {

// Reads a window's place, border, map state and WM_CLASS in two halves. AskWindowAttributes only
// sends the four requests and TakeWindowAttributes waits for the answers, so a caller can ask
// about many windows before it takes any and share the wait. For hwnd <= 0 the request holds
// default cookies, which take as null at once, so the take returns false without asking the
// server. The functions after these turn single replies into values.
WindowAttributesRequest AskWindowAttributes(X11Connection& x, Hwnd hwnd) {
    if (hwnd <= 0) return {};
    const auto window = static_cast<xcb_window_t>(hwnd);
    return {{x.get(), xcb_get_geometry(x.get(), window)},
            {x.get(), xcb_translate_coordinates(x.get(), window, x.root(), 0, 0)},
            {x.get(), xcb_get_window_attributes(x.get(), window)},
            AskTextProperty(x, hwnd, XCB_ATOM_WM_CLASS)};
}

bool TakeWindowAttributes(WindowAttributesRequest request, WindowAttributes& attributes) {
    attributes = {};
    const auto geometry = Take(std::move(request.geometry));
    const auto origin = Take(std::move(request.origin));
    const auto core = Take(std::move(request.attributes));
    const auto wmClass = Take(std::move(request.wmClass));
    // WM_CLASS is left out of this test: a window without one still has a place and a map state.
    if (!geometry || !origin || !core) return false;
    attributes.outer = OuterRectAt(origin->dst_x, origin->dst_y, *geometry);
    attributes.borderWidth = geometry->border_width;
    attributes.mapState = MapStateOf(*core);
    attributes.instance = InstanceFromWmClass(wmClass.get());
    attributes.ownClass = ClassFromWmClass(wmClass.get()).has_value();
    return true;
}

bool QueryWindowAttributes(X11Connection& x, Hwnd hwnd, WindowAttributes& attributes) {
    return TakeWindowAttributes(AskWindowAttributes(x, hwnd), attributes);
}

Rect OuterRectAt(int insideX, int insideY, const xcb_get_geometry_reply_t& geometry) {
    // The border lies around the inside.
    const int border = geometry.border_width;
    const int left = insideX - border;
    const int top = insideY - border;
    // Example: an inside at (103, 53), 200 wide and 100 high with border 3, gives left 100, top
    // 50, right 306, bottom 156.
    return {left, top, left + geometry.width + 2 * border, top + geometry.height + 2 * border};
}

MapState MapStateOf(const xcb_get_window_attributes_reply_t& attributes) {
    switch (attributes.map_state) {
        case XCB_MAP_STATE_VIEWABLE: return MapState::Viewable;
        case XCB_MAP_STATE_UNVIEWABLE: return MapState::Unviewable;
        // Any value other than the two above counts as unmapped too.
        default: return MapState::Unmapped;
    }
}

std::optional<std::string> InstanceFromWmClass(const xcb_get_property_reply_t* wmClass) {
    // WM_CLASS holds "instance\0class\0" in Latin-1. A value_len past the data that the reply
    // holds is not believed.
    if (!wmClass || wmClass->type == XCB_ATOM_NONE || wmClass->format != 8) return std::nullopt;
    const auto* data = static_cast<const char*>(xcb_get_property_value(wmClass));
    // The reply's length counts units of 4 bytes.
    const std::size_t held = std::size_t{wmClass->length} * 4;
    std::string_view bytes(data, std::min<std::size_t>(wmClass->value_len, held));
    // Without a NUL, find gives npos and all the bytes are kept.
    bytes = bytes.substr(0, bytes.find('\0'));
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            // Latin-1 codes are the first 256 code points, so two UTF-8 bytes are enough: 0xE9
            // becomes 0xC3 0xA9.
            out += static_cast<char>(0xC0 | (byte >> 6));
            out += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return out;
}

}  // namespace winops::x11
