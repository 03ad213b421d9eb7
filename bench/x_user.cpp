// The benchmarks' user at the X server: windows seen, pixels read, pointer and button through XTest.
#include "x_user.h"

#include <poll.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace bench {
namespace {

// Finds another program's window, follows it through X events, moves the pointer over it and reads
// back screen pixels, all on one connection. The constructor selects the root's events first, so
// that what happens between two calls waits in the queue. The public waits each hand a predicate
// to Await, which takes events off that queue and drops those that do not match; waits must
// therefore follow the order of what they wait for. Queries block for their reply, and a missing
// one becomes 0, false or an empty value. Callers check Ok() first, since screen_ is null without
// a connection.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
// xcb hands over each reply as malloc'ed memory that the caller must free, hence free rather than
// delete.
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// The visual of the root window, whose masks say where red, green and blue lie in a pixel.
const xcb_visualtype_t* RootVisual(const xcb_screen_t& screen) {
    for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem; xcb_depth_next(&depths))
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals))
            if (visuals.data->visual_id == screen.root_visual) return visuals.data;
    return nullptr;
}

// One colour channel of a pixel value, scaled to 0..255.
std::uint32_t Channel(std::uint32_t pixel, std::uint32_t mask) {
    // A zero mask would shift by 32, which is undefined, and then divide by zero.
    if (mask == 0) return 0;
    // The mask's lowest set bit gives the shift. With mask 0xF800 and pixel 0x8410, value is 16
    // and top is 31, so the result is 16 * 255 / 31 = 131.
    const std::uint32_t value = (pixel & mask) >> std::countr_zero(mask);
    const std::uint32_t top = mask >> std::countr_zero(mask);
    return value * 255 / top;
}

}  // namespace

std::string WhyNotDone(Waited waited, std::chrono::seconds limit) {
    switch (waited) {
        case Waited::Done: return "done";
        case Waited::TimedOut: return "no result within " + std::to_string(limit.count()) + " s (the step limit)";
        case Waited::ProgramEnded: return "the program ended";
        case Waited::ConnectionBroken: return "the connection to the X server broke";
    }
    // Reached only by a value outside the enumerators; the switch has no default, so a compiler
    // can warn when an enumerator is added.
    return "?";
}

XUser::XUser() : c_(xcb_connect(nullptr, nullptr)) {
    // xcb_connect gives a connection object even on failure, so the destructor can disconnect it
    // either way; leaving here keeps screen_ null and Ok() false.
    if (xcb_connection_has_error(c_)) return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    visual_ = RootVisual(*screen);
    wmProtocols_ = Atom("WM_PROTOCOLS");
    ping_ = Atom("_NET_WM_PING");
    netWmName_ = Atom("_NET_WM_NAME");
    // The root's children come and go as substructure events. Qt answers a ping by sending it on
    // to the root for the clients that select structure events there (or redirect its
    // substructure, as a window manager does).
    const std::uint32_t mask[] = {XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    xcb_change_window_attributes(c_, screen->root, XCB_CW_EVENT_MASK, mask);
    // Screen and visual point into the setup data that the connection owns, so both are valid only
    // until xcb_disconnect.
    screen_ = screen;
    Sync();
}

XUser::~XUser() { xcb_disconnect(c_); }

xcb_atom_t XUser::Atom(std::string_view name) {
    Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(
        c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr));
    return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The server handles a connection's requests in order, so the reply to this cheap query means that
// all requests sent before it have been processed. The reply itself is of no interest.
void XUser::Sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

std::string XUser::Property(xcb_window_t window, xcb_atom_t property) {
    // The length counts 4-byte units, so at most 4096 bytes are read and a longer value is cut. An
    // absent property gives an empty string, just as a vanished window does.
    Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr));
    if (!r) return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(r.get())),
                       static_cast<std::size_t>(xcb_get_property_value_length(r.get())));
}

bool XUser::IsProgramWindow(xcb_window_t window, std::string_view wmClass, std::string_view title) {
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, window), nullptr));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE || attributes->override_redirect) return false;
    // WM_CLASS holds the instance part and the class part, each ended by a zero byte.
    const std::string classes = Property(window, XCB_ATOM_WM_CLASS);
    const std::size_t instanceEnd = classes.find('\0');
    if (instanceEnd == std::string::npos) return false;
    // For "bench\0BenchWindow\0" instanceEnd is 5 and the next zero is at 17, so 17 - 5 - 1 = 11
    // characters are taken from 6 on. Without a second zero the count becomes huge and substr
    // stops at the end of the string.
    const std::string classPart = classes.substr(instanceEnd + 1, classes.find('\0', instanceEnd + 1) - instanceEnd - 1);
    if (classPart != wmClass) return false;
    std::string name = Property(window, netWmName_);
    if (name.empty()) name = Property(window, XCB_ATOM_WM_NAME);
    return name == title;
}

xcb_window_t XUser::FindTopLevel(std::string_view wmClass, std::string_view title) {
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c_, xcb_query_tree(c_, screen_->root), nullptr));
    if (!tree) return 0;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    // The server lists children from bottom to top, so walking backwards gives the topmost window
    // where several match.
    for (int i = xcb_query_tree_children_length(tree.get()) - 1; i >= 0; --i)
        if (IsProgramWindow(children[i], wmClass, title)) return children[i];
    return 0;
}

// Sends nothing itself: requests whose effect is awaited must have been flushed before. After a
// hit, later events stay queued for the next wait.
Waited XUser::Await(const Limit& limit, const std::function<bool(const xcb_generic_event_t&)>& matches) {
    for (;;) {
        // The queue is emptied before poll, because xcb may have read events from the socket while
        // it waited for a reply, and poll would not report those. An event already here also wins
        // over a broken connection, an ended program or a passed limit.
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
            const bool hit = matches(*event);
            std::free(event);
            if (hit) return Waited::Done;
        }
        if (xcb_connection_has_error(c_)) return Waited::ConnectionBroken;
        if (limit.programRuns && !limit.programRuns()) return Waited::ProgramEnded;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit.end - std::chrono::steady_clock::now());
        if (left.count() < 0) return Waited::TimedOut;
        // Woken by the server at once; the program's end is looked at every 50 ms.
        pollfd readable{xcb_get_file_descriptor(c_), POLLIN, 0};
        // The remaining time was cut to whole milliseconds, so one is added: with 0.4 ms left poll
        // waits 1 ms instead of spinning at 0, and with 200 ms left it waits 50.
        poll(&readable, 1, static_cast<int>(std::min<long long>(left.count() + 1, 50)));
    }
}

Waited XUser::AwaitMapped(std::string_view wmClass, std::string_view title, const Limit& limit,
                          xcb_window_t& window) {
    // Looking first and waiting second misses nothing, since a window mapped in between has its
    // event queued. It also sets window to 0, which stays so unless the wait ends in Done.
    window = FindTopLevel(wmClass, title);
    if (window != 0) return Waited::Done;
    return Await(limit, [&](const xcb_generic_event_t& event) {
        // The top bit marks an event sent by a client through SendEvent; masking it off leaves the
        // plain type.
        if ((event.response_type & 0x7F) != XCB_MAP_NOTIFY) return false;
        const auto& map = reinterpret_cast<const xcb_map_notify_event_t&>(event);
        // Class and title are read when the event is handled, so the program must have set them by
        // then; a window refused here is not looked at again until it is mapped anew.
        if (map.event != screen_->root || !IsProgramWindow(map.window, wmClass, title)) return false;
        window = map.window;
        return true;
    });
}

Waited XUser::AwaitGone(xcb_window_t window, const Limit& limit) {
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, window), nullptr));
    // No reply means the window no longer exists, which counts as gone.
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) return Waited::Done;
    return Await(limit, [&](const xcb_generic_event_t& event) {
        switch (event.response_type & 0x7F) {
            case XCB_UNMAP_NOTIFY: return reinterpret_cast<const xcb_unmap_notify_event_t&>(event).window == window;
            case XCB_DESTROY_NOTIFY: return reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window == window;
            default: return false;
        }
    });
}

Waited XUser::AwaitAnswers(xcb_window_t window, const Limit& limit) {
    for (int round = 0; round < 2; ++round) {
        // The count runs on across calls, so a late answer to a ping that timed out earlier cannot
        // pass for this one's.
        const std::uint32_t number = ++pings_;
        xcb_client_message_event_t ping{};
        ping.response_type = XCB_CLIENT_MESSAGE;
        ping.format = 32;
        ping.window = window;
        ping.type = wmProtocols_;
        ping.data.data32[0] = ping_;
        ping.data.data32[1] = XCB_CURRENT_TIME;
        ping.data.data32[2] = window;
        ping.data.data32[3] = number;  // the answer is the message itself, sent on to the root
        // No event mask: the message goes to the client that made the window.
        xcb_send_event(c_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ping));
        xcb_flush(c_);
        const Waited waited = Await(limit, [&](const xcb_generic_event_t& event) {
            if ((event.response_type & 0x7F) != XCB_CLIENT_MESSAGE) return false;
            const auto& answer = reinterpret_cast<const xcb_client_message_event_t&>(event);
            return answer.window == screen_->root && answer.type == wmProtocols_ && answer.format == 32 &&
                   answer.data.data32[0] == ping_ && answer.data.data32[2] == window &&
                   answer.data.data32[3] == number;
        });
        if (waited != Waited::Done) return waited;
    }
    return Waited::Done;
}

bool XUser::OverrideRedirectAt(int x, int y) {
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c_, xcb_query_tree(c_, screen_->root), nullptr));
    if (!tree) return false;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    std::vector<xcb_get_window_attributes_cookie_t> attributes;
    std::vector<xcb_get_geometry_cookie_t> geometries;
    // All requests go out before the first reply is awaited, so many windows cost about one round
    // trip instead of two each.
    for (int i = 0; i < count; ++i) {
        attributes.push_back(xcb_get_window_attributes(c_, children[i]));
        geometries.push_back(xcb_get_geometry(c_, children[i]));
    }
    bool covered = false;
    // Runs to the end even after a hit, so that every reply asked for is collected and freed.
    for (int i = 0; i < count; ++i) {
        Reply<xcb_get_window_attributes_reply_t> a(xcb_get_window_attributes_reply(c_, attributes[i], nullptr));
        Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c_, geometries[i], nullptr));
        if (!a || !g || !a->override_redirect || a->map_state != XCB_MAP_STATE_VIEWABLE) continue;
        // Position is the border's outer corner, while width and height leave the border out. At x
        // 10, width 100 and border 2, the window covers 10 to 113.
        const int outer = 2 * g->border_width;
        if (x >= g->x && y >= g->y && x < g->x + g->width + outer && y < g->y + g->height + outer) covered = true;
    }
    return covered;
}

Box XUser::InsideOnScreen(xcb_window_t window) {
    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, window), nullptr));
    // The geometry's own position is relative to the parent and includes the border, so the
    // inside's origin is translated to the root instead.
    Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        c_, xcb_translate_coordinates(c_, window, screen_->root, 0, 0), nullptr));
    if (!geometry || !origin) return {};
    return {origin->dst_x, origin->dst_y, geometry->width, geometry->height};
}

std::uint32_t XUser::Pixel(int x, int y) {
    Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
        c_, xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen_->root, static_cast<std::int16_t>(x),
                          static_cast<std::int16_t>(y), 1, 1, ~0u),
        nullptr));
    // A failed read gives 0, which a caller cannot tell from black.
    if (!image || !visual_) return 0;
    const std::uint8_t* bytes = xcb_get_image_data(image.get());
    const int length = std::min(xcb_get_image_data_length(image.get()), 4);
    std::uint32_t pixel = 0;
    // Bytes come in the server's order, not this machine's. Least significant first, 33 22 11 00
    // becomes 0x00112233; the other order is read from the back.
    const bool mostFirst = xcb_get_setup(c_)->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    for (int i = 0; i < length; ++i)
        pixel |= static_cast<std::uint32_t>(bytes[mostFirst ? length - 1 - i : i]) << (8 * i);
    return Channel(pixel, visual_->red_mask) << 16 | Channel(pixel, visual_->green_mask) << 8 |
           Channel(pixel, visual_->blue_mask);
}

void XUser::MoveTo(int x, int y) {
    // Detail 0 makes the coordinates absolute on the given root; XCB_CURRENT_TIME means without
    // delay.
    xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, screen_->root, static_cast<std::int16_t>(x),
                        static_cast<std::int16_t>(y), 0);
    Sync();
}

void XUser::Press() {
    // Button 1 goes down where the pointer stands, so MoveTo comes first; it stays down until
    // Release.
    xcb_test_fake_input(c_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    Sync();
}

void XUser::Release() {
    xcb_test_fake_input(c_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    Sync();
}

}  // namespace bench
