// The frame a window manager will put around a window, asked for before any window is shown.
#include "forms/qt/frame_extents.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>

#include "winops/x11/xcb_reply.h"

namespace forms::qt {
namespace {

using winops::x11::Cookie;
using winops::x11::InternAtom;

constexpr auto kPatience = std::chrono::milliseconds(2000);
constexpr auto kResend = std::chrono::milliseconds(100);
// The probe window's width and height.
constexpr std::uint16_t kProbeSide = 100;

// WM_NORMAL_HINTS (WM_SIZE_HINTS): 18 CARDINALs, the flags first; the slots and flags set here.
constexpr int kSizeHintsLength = 18;
constexpr int kHintsFlags = 0;
constexpr int kHintsMinWidth = 5;
constexpr int kHintsMinHeight = 6;
constexpr int kHintsMaxWidth = 7;
constexpr int kHintsMaxHeight = 8;
constexpr std::uint32_t kMinSize = 16;  // PMinSize
constexpr std::uint32_t kMaxSize = 32;  // PMaxSize

// Whether an EWMH window manager runs: the root names its check window.
bool WindowManagerRuns(xcb_connection_t* c, xcb_window_t root, xcb_atom_t check) {
    const auto reply =
        Take(Cookie<xcb_get_property_reply>{c, xcb_get_property(c, 0, root, check, XCB_ATOM_WINDOW, 0, 1)});
    return reply && xcb_get_property_value_length(reply.get()) == 4;
}

// The four CARDINALs left, right, top, bottom, once the manager has set them.
bool ReadExtents(xcb_connection_t* c, xcb_window_t window, xcb_atom_t extents, QMargins& frame) {
    const auto reply =
        Take(Cookie<xcb_get_property_reply>{c, xcb_get_property(c, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4)});
    if (!reply || xcb_get_property_value_length(reply.get()) != 16) return false;
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    frame = QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]), static_cast<int>(v[3]));
    return true;
}

}  // namespace

FrameProbe::~FrameProbe() {
    if (connection_ == nullptr) return;
    if (window_ != 0) xcb_destroy_window(connection_, window_);
    xcb_disconnect(connection_);
}

QMargins FrameProbe::Ask() {
    if (connection_ == nullptr) connection_ = xcb_connect(nullptr, nullptr);
    xcb_connection_t* c = connection_;
    if (xcb_connection_has_error(c)) return {};
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_atom_t check = InternAtom(c, "_NET_SUPPORTING_WM_CHECK");
    const xcb_atom_t request = InternAtom(c, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = InternAtom(c, "_NET_FRAME_EXTENTS");
    if (!WindowManagerRuns(c, screen->root, check)) return {};

    if (window_ == 0) {
        window_ = xcb_generate_id(c);
        const std::uint32_t events[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, kProbeSide, kProbeSide, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, events);
        // A window of fixed size, as the forms are: a manager frames those without resize handles.
        std::uint32_t sizeHints[kSizeHintsLength] = {};
        sizeHints[kHintsFlags] = kMinSize | kMaxSize;
        sizeHints[kHintsMinWidth] = sizeHints[kHintsMaxWidth] = kProbeSide;
        sizeHints[kHintsMinHeight] = sizeHints[kHintsMaxHeight] = kProbeSide;
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                            kSizeHintsLength, sizeHints);
    }
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window_;
    message.type = request;

    // A manager that has only just started may drop the request: it is sent again until answered.
    QMargins frame;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!ReadExtents(c, window_, extents, frame)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || xcb_connection_has_error(c)) break;
        xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(c);
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(std::min(left, kResend).count()));
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) std::free(event);
    }
    return frame;
}

}  // namespace forms::qt
