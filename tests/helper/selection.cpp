// fensterlot-selection: prints the text of an X selection, as another program pasting it would get it.
//
// usage: fensterlot-selection [SELECTION]   (CLIPBOARD unless named)
//
// Asks the selection's owner for it as UTF8_STRING (through INCR too, for a large one), writes
// the bytes to stdout unchanged and exits 0. Exits 1 when nobody owns the selection or the owner
// refuses, 2 on a usage error, 3 when no answer comes within 10 seconds or the connection fails.
#include <poll.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr int kNoText = 1, kUsage = 2, kNoAnswer = 3;
constexpr auto kPatience = std::chrono::seconds(10);

struct Free {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, Free>;

class Connection {
public:
    Connection() : c_(xcb_connect(nullptr, nullptr)) {}
    ~Connection() { xcb_disconnect(c_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    xcb_connection_t* get() const { return c_; }
    bool Ok() const { return xcb_connection_has_error(c_) == 0; }

    xcb_atom_t Atom(const char* name) const {
        Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
        return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    // The next event, waiting until the deadline at most; null then, or when the connection fails.
    Reply<xcb_generic_event_t> NextEvent(std::chrono::steady_clock::time_point deadline) const {
        for (;;) {
            if (xcb_generic_event_t* event = xcb_poll_for_event(c_)) return Reply<xcb_generic_event_t>(event);
            if (!Ok()) return nullptr;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return nullptr;
            pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(left.count()));
        }
    }

private:
    xcb_connection_t* c_;
};

struct Property {
    xcb_atom_t type = XCB_ATOM_NONE;
    std::string bytes;
};

// Reads the whole property and deletes it (which, during INCR, asks the owner for the next part).
std::optional<Property> TakeProperty(const Connection& c, xcb_window_t window, xcb_atom_t property) {
    Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(
        c.get(), xcb_get_property(c.get(), 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX / 4), nullptr));
    if (!r) return std::nullopt;
    Property out;
    out.type = r->type;
    out.bytes.assign(static_cast<const char*>(xcb_get_property_value(r.get())),
                     static_cast<std::size_t>(xcb_get_property_value_length(r.get())) * (r->format / 8 ? r->format / 8 : 1));
    return out;
}

int Run(const char* selectionName) {
    const Connection c;
    if (!c.Ok()) {
        std::fprintf(stderr, "fensterlot-selection: cannot open the X display\n");
        return kNoAnswer;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c.get())).data;
    const xcb_atom_t selection = c.Atom(selectionName);
    const xcb_atom_t utf8 = c.Atom("UTF8_STRING");
    const xcb_atom_t incr = c.Atom("INCR");
    const xcb_atom_t target = c.Atom("FENSTERLOT_SELECTION");

    const xcb_window_t window = xcb_generate_id(c.get());
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c.get(), XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    xcb_convert_selection(c.get(), window, selection, utf8, target, XCB_CURRENT_TIME);
    xcb_flush(c.get());

    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    bool incremental = false;
    std::string text;
    for (;;) {
        const Reply<xcb_generic_event_t> event = c.NextEvent(deadline);
        if (!event) {
            std::fprintf(stderr, "fensterlot-selection: no answer from the owner of %s\n", selectionName);
            return kNoAnswer;
        }
        const int type = event->response_type & 0x7F;
        if (type == XCB_SELECTION_NOTIFY && !incremental) {
            const auto& notify = reinterpret_cast<const xcb_selection_notify_event_t&>(*event);
            if (notify.property == XCB_ATOM_NONE) {
                std::fprintf(stderr, "fensterlot-selection: %s holds no text\n", selectionName);
                return kNoText;
            }
            const std::optional<Property> value = TakeProperty(c, window, notify.property);
            if (!value) return kNoAnswer;
            if (value->type == incr) {
                incremental = true;  // the parts follow, each as a new value of the property
                xcb_flush(c.get());
                continue;
            }
            text = value->bytes;
            break;
        }
        if (type == XCB_PROPERTY_NOTIFY && incremental) {
            const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(*event);
            if (notify.atom != target || notify.state != XCB_PROPERTY_NEW_VALUE) continue;
            const std::optional<Property> part = TakeProperty(c, window, target);
            if (!part) return kNoAnswer;
            xcb_flush(c.get());
            if (part->bytes.empty()) break;  // the last part is empty
            text += part->bytes;
        }
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : kNoAnswer;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        std::fprintf(stderr, "usage: fensterlot-selection [SELECTION]\n");
        return kUsage;
    }
    return Run(argc == 2 ? argv[1] : "CLIPBOARD");
}
