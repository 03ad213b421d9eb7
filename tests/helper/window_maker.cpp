// fensterlot-window-maker: makes real windows in a process of its own, prints their ids and waits.
//
// usage: fensterlot-window-maker [--title TEXT] [--latin1-title TEXT] [--compound-text-title BYTES]
//        [--class INSTANCE,CLASS] [--no-pid] [--geometry WxH+X+Y] [--colour RRGGBB] [--border N] [--children N]
//        [--grandchildren N] [--deep N] [--wide N] [--count N] [--unmapped-child] [--dock-bottom N]
//        [--every-property-type]
//        [--window NAME,PARENT,WxH+X+Y[,border=N][,unmapped][,input-only][,shape=WxH+X+Y/...][,clip=WxH+X+Y/...]
//                  [,untitled][,classless][,title=TEXT]]...
//
// Each --window makes one more window, child of PARENT ("top" or a window named before), at
// WxH+X+Y within its parent's inside, above the siblings made before it; mapped unless "unmapped",
// of class InputOnly with "input-only" (no border then), its bounding shape (or clip shape) the
// rectangles given, relative to its inside origin, where "shape" (or "clip") is given. Its title is
// its NAME, or TEXT with "title=TEXT" (TEXT holds no comma); "untitled" gives it no title property
// at all, "classless" no WM_CLASS (else instance NAME, class FensterlotExtra).
//
// With --dock-bottom N the top-level is a panel N pixels high along the screen's bottom edge, as wide
// as the screen: a dock window (_NET_WM_WINDOW_TYPE_DOCK) that keeps those rows for itself with a
// strut (_NET_WM_STRUT_PARTIAL, _NET_WM_STRUT), whatever --geometry says. Under a window manager
// "ready" waits until its _NET_WORKAREA leaves the rows out.
//
// With --every-property-type the top-level carries one property of each type a property viewer
// decodes (texts, numbers, atoms, windows, pixmaps, the ICCCM structures, _NET_WM_ICON) and one of
// a type nobody knows, longer than 4 KiB.
//
// Prints "<name> <decimal id>" for each window, then "ready", and keeps the windows (painted)
// until stdin reaches its end or SIGTERM arrives; then exits 0.
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tools/end_signals.h"

namespace {

struct Geometry {
    int width = 0, height = 0, x = 0, y = 0;
};

// A window of --window.
struct ExtraWindow {
    std::string name;
    std::string parent;
    Geometry geometry;
    int border = 0;
    bool mapped = true;
    bool inputOnly = false;
    std::vector<Geometry> shape;  // its bounding shape; none: unshaped
    std::vector<Geometry> clip;   // its clip shape; none: unshaped
    bool titled = true;
    bool classed = true;
    std::optional<std::string> title;  // none: its name
};

struct Options {
    std::string title = "Fensterlot Testfenster Schließen";
    std::optional<std::string> latin1Title;
    std::optional<std::string> compoundTextTitle;  // WM_NAME's bytes as given, typed COMPOUND_TEXT
    std::string instance = "fensterlot-test";
    std::string className = "FensterlotTest";
    bool pid = true;
    int width = 300, height = 200, x = 100, y = 100;
    std::uint32_t colour = 0x808080;
    int border = 0;
    int children = 0;
    int grandchildren = 0;
    int deep = 0;
    int wide = 0;
    int count = 0;  // 0: one top-level named "top"
    bool unmappedChild = false;
    int dockBottom = 0;  // 0: no dock
    bool everyPropertyType = false;
    std::vector<ExtraWindow> extraWindows;
};

[[noreturn]] void Usage(const std::string& why) {
    std::fprintf(stderr, "fensterlot-window-maker: %s\n", why.c_str());
    std::exit(2);
}

int ParseCount(std::string_view text, const char* option) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0)
        Usage(std::string("bad number for ") + option + ": " + std::string(text));
    return value;
}

// WxH+X+Y, X and Y possibly negative (WxH-X-Y).
Geometry ParseGeometry(std::string_view text) {
    int values[4] = {};
    const char* p = text.data();
    const char* end = p + text.size();
    for (int i = 0; i < 4; ++i) {
        if (i == 1) {
            if (p == end || *p != 'x') Usage("bad geometry: " + std::string(text));
            ++p;
        }
        bool negative = false;
        if (i >= 2) {
            if (p == end || (*p != '+' && *p != '-')) Usage("bad geometry: " + std::string(text));
            negative = *p == '-';
            ++p;
        }
        auto [next, ec] = std::from_chars(p, end, values[i]);
        if (ec != std::errc()) Usage("bad geometry: " + std::string(text));
        if (negative) values[i] = -values[i];
        p = next;
    }
    if (p != end || values[0] < 1 || values[1] < 1) Usage("bad geometry: " + std::string(text));
    return {values[0], values[1], values[2], values[3]};
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const auto at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

// NAME,PARENT,WxH+X+Y[,border=N][,unmapped][,shape=WxH+X+Y/...]
ExtraWindow ParseWindow(std::string_view text, const Options& o) {
    const std::vector<std::string_view> fields = Split(text, ',');
    if (fields.size() < 3 || fields[0].empty()) Usage("--window needs NAME,PARENT,WxH+X+Y: " + std::string(text));
    ExtraWindow w;
    w.name = fields[0];
    const bool nameTaken = w.name == "top" || std::any_of(o.extraWindows.begin(), o.extraWindows.end(),
                                                          [&](const ExtraWindow& e) { return e.name == w.name; });
    if (nameTaken) Usage("--window " + w.name + ": that name is taken");
    w.parent = fields[1];
    const bool parentKnown = w.parent == "top" || std::any_of(o.extraWindows.begin(), o.extraWindows.end(),
                                                              [&](const ExtraWindow& e) { return e.name == w.parent; });
    if (!parentKnown) Usage("--window " + w.name + ": no window named " + w.parent + " before it");
    w.geometry = ParseGeometry(fields[2]);
    for (std::size_t i = 3; i < fields.size(); ++i) {
        const std::string_view field = fields[i];
        if (field == "unmapped") {
            w.mapped = false;
        } else if (field == "input-only") {
            w.inputOnly = true;
        } else if (field == "untitled") {
            w.titled = false;
        } else if (field == "classless") {
            w.classed = false;
        } else if (field.starts_with("title=")) {
            w.title = std::string(field.substr(6));
        } else if (field.starts_with("border=")) {
            w.border = ParseCount(field.substr(7), "border=");
        } else if (field.starts_with("shape=")) {
            for (std::string_view rect : Split(field.substr(6), '/')) w.shape.push_back(ParseGeometry(rect));
        } else if (field.starts_with("clip=")) {
            for (std::string_view rect : Split(field.substr(5), '/')) w.clip.push_back(ParseGeometry(rect));
        } else {
            Usage("--window " + w.name + ": unknown field " + std::string(field));
        }
    }
    if (w.inputOnly && (w.border != 0 || !w.shape.empty() || !w.clip.empty()))
        Usage("--window " + w.name + ": InputOnly takes no border or shape");
    return w;
}

Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&]() -> std::string_view {
            if (i + 1 >= argc) Usage(std::string(arg) + " needs a value");
            return argv[++i];
        };
        if (arg == "--title") {
            o.title = value();
        } else if (arg == "--latin1-title") {
            o.latin1Title = std::string(value());
        } else if (arg == "--compound-text-title") {
            o.compoundTextTitle = std::string(value());
        } else if (arg == "--class") {
            const std::string_view v = value();
            const auto comma = v.find(',');
            if (comma == std::string_view::npos) Usage("--class needs INSTANCE,CLASS");
            o.instance = v.substr(0, comma);
            o.className = v.substr(comma + 1);
        } else if (arg == "--no-pid") {
            o.pid = false;
        } else if (arg == "--geometry") {
            const Geometry g = ParseGeometry(value());
            o.width = g.width;
            o.height = g.height;
            o.x = g.x;
            o.y = g.y;
        } else if (arg == "--colour") {
            const std::string_view v = value();
            unsigned int colour = 0;
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), colour, 16);
            if (ec != std::errc() || end != v.data() + v.size() || v.size() != 6) Usage("bad colour: " + std::string(v));
            o.colour = colour;
        } else if (arg == "--border") {
            o.border = ParseCount(value(), "--border");
        } else if (arg == "--children") {
            o.children = ParseCount(value(), "--children");
        } else if (arg == "--grandchildren") {
            o.grandchildren = ParseCount(value(), "--grandchildren");
        } else if (arg == "--deep") {
            o.deep = ParseCount(value(), "--deep");
        } else if (arg == "--wide") {
            o.wide = ParseCount(value(), "--wide");
        } else if (arg == "--count") {
            o.count = ParseCount(value(), "--count");
        } else if (arg == "--unmapped-child") {
            o.unmappedChild = true;
        } else if (arg == "--dock-bottom") {
            o.dockBottom = ParseCount(value(), "--dock-bottom");
            if (o.dockBottom == 0) Usage("--dock-bottom needs a height of 1 or more");
        } else if (arg == "--every-property-type") {
            o.everyPropertyType = true;
        } else if (arg == "--window") {
            o.extraWindows.push_back(ParseWindow(value(), o));
        } else {
            Usage("unknown option " + std::string(arg));
        }
    }
    return o;
}

// UTF-8 to Latin-1; characters beyond U+00FF become '?'.
std::string ToLatin1(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        std::uint32_t code = c;
        std::size_t length = 1;
        if (c >= 0xF0) {
            length = 4;
        } else if (c >= 0xE0) {
            length = 3;
        } else if (c >= 0xC0) {
            length = 2;
            if (i + 1 < utf8.size()) code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
        }
        out.push_back(length <= 2 && code <= 0xFF ? static_cast<char>(code) : '?');
        i += length;
    }
    return out;
}

bool IsLatin1(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0xC4) return false;  // U+0100 and beyond
    }
    return true;
}

struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};

// The helper's connection, closed when it goes.
class Connection {
public:
    Connection() : c_(xcb_connect(nullptr, &screenNumber_)) {
        if (xcb_connection_has_error(c_)) {
            xcb_disconnect(c_);
            throw std::runtime_error("cannot open the X display");
        }
        auto it = xcb_setup_roots_iterator(xcb_get_setup(c_));
        for (int i = 0; i < screenNumber_ && it.rem; ++i) xcb_screen_next(&it);
        screen_ = it.data;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { xcb_disconnect(c_); }

    xcb_connection_t* get() const { return c_; }
    xcb_screen_t* screen() const { return screen_; }

    xcb_atom_t Atom(const char* name) {
        std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

private:
    int screenNumber_ = 0;
    xcb_connection_t* c_;
    xcb_screen_t* screen_ = nullptr;
};

class Maker {
public:
    Maker(Connection& c, const Options& o)
        : c_(c), o_(o), utf8String_(c.Atom("UTF8_STRING")), compoundText_(c.Atom("COMPOUND_TEXT")),
          netWmName_(c.Atom("_NET_WM_NAME")), netWmPid_(c.Atom("_NET_WM_PID")) {}

    xcb_window_t Create(xcb_window_t parent, int x, int y, int width, int height, int border, std::uint32_t colour,
                        bool topLevel) {
        const xcb_window_t id = xcb_generate_id(c_.get());
        const std::uint32_t mask = XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK;
        const std::uint32_t events = XCB_EVENT_MASK_EXPOSURE | (topLevel ? std::uint32_t{XCB_EVENT_MASK_STRUCTURE_NOTIFY} : 0u);
        const std::uint32_t values[] = {colour, 0x202020, events};
        xcb_create_window(c_.get(), XCB_COPY_FROM_PARENT, id, parent, static_cast<std::int16_t>(x),
                          static_cast<std::int16_t>(y), static_cast<std::uint16_t>(std::max(width, 1)),
                          static_cast<std::uint16_t>(std::max(height, 1)), static_cast<std::uint16_t>(border),
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, mask, values);
        if (o_.pid) {
            const std::uint32_t pid = static_cast<std::uint32_t>(getpid());
            xcb_change_property(c_.get(), XCB_PROP_MODE_REPLACE, id, netWmPid_, XCB_ATOM_CARDINAL, 32, 1, &pid);
        }
        return id;
    }

    void SetTitle(xcb_window_t id, const std::string& utf8Title) {
        xcb_change_property(c_.get(), XCB_PROP_MODE_REPLACE, id, netWmName_, utf8String_, 8,
                            static_cast<std::uint32_t>(utf8Title.size()), utf8Title.data());
        // WM_NAME as STRING where Latin-1 holds the title, else as UTF8_STRING.
        const bool latin1 = IsLatin1(utf8Title);
        const std::string wmName = latin1 ? ToLatin1(utf8Title) : utf8Title;
        xcb_change_property(c_.get(), XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME,
                            latin1 ? xcb_atom_t{XCB_ATOM_STRING} : utf8String_, 8, static_cast<std::uint32_t>(wmName.size()),
                            wmName.data());
    }

    void SetLatin1Title(xcb_window_t id, const std::string& utf8Title) {
        const std::string latin1 = ToLatin1(utf8Title);
        xcb_change_property(c_.get(), XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(latin1.size()), latin1.data());
    }

    // WM_NAME alone, typed COMPOUND_TEXT, its bytes exactly as given.
    void SetCompoundTextTitle(xcb_window_t id, const std::string& bytes) {
        xcb_change_property(c_.get(), XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, compoundText_, 8,
                            static_cast<std::uint32_t>(bytes.size()), bytes.data());
    }

    void SetClass(xcb_window_t id, const std::string& instance, const std::string& className) {
        std::string value = instance;
        value.push_back('\0');
        value += className;
        value.push_back('\0');
        xcb_change_property(c_.get(), XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(value.size()), value.data());
    }

    // A dock along the bottom edge that keeps `height` rows of the screen, all its width.
    void MakeBottomDock(xcb_window_t id, int height) {
        const xcb_atom_t dock = c_.Atom("_NET_WM_WINDOW_TYPE_DOCK");
        xcb_change_property(c_.get(), XCB_PROP_MODE_REPLACE, id, c_.Atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1,
                            &dock);
        const std::uint32_t bottom = static_cast<std::uint32_t>(height);
        // left, right, top, bottom; then the start and end of each: left_start_y ... bottom_end_x.
        const std::uint32_t partial[12] = {0, 0, 0, bottom, 0, 0, 0, 0, 0, 0, 0,
                                           static_cast<std::uint32_t>(c_.screen()->width_in_pixels - 1)};
        xcb_change_property(c_.get(), XCB_PROP_MODE_REPLACE, id, c_.Atom("_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL,
                            32, 12, partial);
        xcb_change_property(c_.get(), XCB_PROP_MODE_REPLACE, id, c_.Atom("_NET_WM_STRUT"), XCB_ATOM_CARDINAL, 32, 4,
                            partial);
    }

    // A user-given position and size, so that a window manager puts the frame where it is asked.
    void SetNormalHints(xcb_window_t id, int x, int y, int width, int height) {
        std::uint32_t hints[18] = {};
        hints[0] = 1u | 2u;  // USPosition | USSize
        hints[1] = static_cast<std::uint32_t>(x);
        hints[2] = static_cast<std::uint32_t>(y);
        hints[3] = static_cast<std::uint32_t>(width);
        hints[4] = static_cast<std::uint32_t>(height);
        xcb_change_property(c_.get(), XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                            18, hints);
    }

    // One property of every type a property viewer decodes, and one of an unknown type.
    void SetEveryPropertyType(xcb_window_t id) {
        const auto set = [&](const char* name, xcb_atom_t type, int format, const void* data, std::size_t items) {
            xcb_change_property(c_.get(), XCB_PROP_MODE_REPLACE, id, c_.Atom(name), type,
                                static_cast<std::uint8_t>(format), static_cast<std::uint32_t>(items), data);
        };
        const auto text = [&](const char* name, xcb_atom_t type, std::string_view bytes) {
            set(name, type, 8, bytes.data(), bytes.size());
        };
        text("FENSTERLOT_LATIN1", XCB_ATOM_STRING, std::string_view("Gr\xfc\xdf" "e \"zitiert\" \\ Tab\tZeile\n\x01", 29));
        text("FENSTERLOT_UTF8", utf8String_, "Grüße ✓");
        // No UTF-8 past "ok": a byte that begins no character, one cut short; control characters.
        text("FENSTERLOT_UTF8_BROKEN", utf8String_, std::string_view("ok\xff\xc3 \r\x7f", 7));
        text("FENSTERLOT_UTF8_SHORT", utf8String_, "a\xc3" "b");
        text("FENSTERLOT_UTF8_LONG", utf8String_, "\xc0\xbf \xe0\x90\x80");
        text("FENSTERLOT_UTF8_CUT", utf8String_, "\xe2\x9c\x93\xe2\x9c");
        text("WM_ICON_NAME", XCB_ATOM_STRING, "Symbol \xe4\x02");
        text("FENSTERLOT_COMPOUND", compoundText_, "Fenster");
        text("WM_CLIENT_MACHINE", XCB_ATOM_STRING, "fensterhost");
        text("WM_COMMAND", XCB_ATOM_STRING, std::string_view("fensterlot-window-maker\0--every-property-type\0", 46));
        const std::uint32_t cardinals[] = {0, 1, 4294967295u};
        set("FENSTERLOT_CARDINALS", XCB_ATOM_CARDINAL, 32, cardinals, 3);
        const std::uint16_t shorts[] = {65535, 7};
        set("FENSTERLOT_CARDINAL16", XCB_ATOM_CARDINAL, 16, shorts, 2);
        const std::int32_t integers[] = {-5, 0, 2147483647};
        set("FENSTERLOT_INTEGERS", XCB_ATOM_INTEGER, 32, integers, 3);
        const xcb_atom_t atoms[] = {XCB_ATOM_WM_NAME, c_.Atom("FENSTERLOT_NAMED_ATOM"), c_.Atom("WM_DELETE_WINDOW")};
        set("FENSTERLOT_ATOMS", XCB_ATOM_ATOM, 32, atoms, 3);
        set("WM_PROTOCOLS", XCB_ATOM_ATOM, 32, atoms + 2, 1);
        set("_NET_WM_STATE", XCB_ATOM_ATOM, 32, atoms, 0);
        const xcb_window_t windows[] = {id, c_.screen()->root};
        set("FENSTERLOT_WINDOWS", XCB_ATOM_WINDOW, 32, windows, 2);
        set("WM_TRANSIENT_FOR", XCB_ATOM_WINDOW, 32, windows + 1, 1);
        const std::uint32_t pixmap = 0x1234;
        set("FENSTERLOT_PIXMAP", XCB_ATOM_PIXMAP, 32, &pixmap, 1);
        // flags: input, state, icon pixmap, icon window, icon position, icon mask, window group, urgency.
        const std::uint32_t hints[9] = {0x1FF, 0, 3, 0x1234, id, 5, 6, 0x1235, id};
        set("WM_HINTS", XCB_ATOM_WM_HINTS, 32, hints, 9);
        // Every size hint, the place and size kept as SetNormalHints gave them.
        auto geometry = std::unique_ptr<xcb_get_geometry_reply_t, FreeReply>(
            xcb_get_geometry_reply(c_.get(), xcb_get_geometry(c_.get(), id), nullptr));
        const std::uint32_t w = geometry ? geometry->width : 1, h = geometry ? geometry->height : 1;
        const std::uint32_t x = geometry ? static_cast<std::uint32_t>(geometry->x) : 0;
        const std::uint32_t y = geometry ? static_cast<std::uint32_t>(geometry->y) : 0;
        const std::uint32_t sizeHints[18] = {0x3FF, x, y, w, h, 10, 12, 500, 400, 3, 4, 1, 2, 3, 1, 6, 8, 5};
        set("WM_NORMAL_HINTS", XCB_ATOM_WM_SIZE_HINTS, 32, sizeHints, 18);
        const std::uint32_t iconSizes[] = {16, 16, 64, 64, 8, 8};
        set("WM_ICON_SIZE", XCB_ATOM_WM_ICON_SIZE, 32, iconSizes, 6);
        const std::uint32_t state[] = {3, id};
        set("WM_STATE", c_.Atom("WM_STATE"), 32, state, 2);
        // Two icons: 2x1 and 1x1 pixels.
        const std::uint32_t icons[] = {2, 1, 0xFFFF0000u, 0xFF00FF00u, 1, 1, 0xFF0000FFu};
        set("_NET_WM_ICON", XCB_ATOM_CARDINAL, 32, icons, 7);
        std::string blob(5000, '\0');
        for (std::size_t i = 0; i < blob.size(); ++i) blob[i] = static_cast<char>(i * 7);
        text("FENSTERLOT_BLOB", c_.Atom("FENSTERLOT_UNKNOWN_TYPE"), blob);
        const std::uint16_t shortBlob[] = {0xABCD, 0x0102};
        set("FENSTERLOT_SHORT_BLOB", c_.Atom("FENSTERLOT_UNKNOWN_TYPE"), 16, shortBlob, 2);
    }

private:
    Connection& c_;
    const Options& o_;
    xcb_atom_t utf8String_;
    xcb_atom_t compoundText_;
    xcb_atom_t netWmName_;
    xcb_atom_t netWmPid_;
};

struct Made {
    std::vector<std::string> lines;  // printed in this order
    std::vector<xcb_window_t> topLevels;
};

std::uint32_t Lighter(std::uint32_t colour) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t part = (colour >> shift) & 0xFF;
        out |= ((part + 0xFF) / 2) << shift;
    }
    return out;
}

void MakeDescendants(Connection& c, Maker& maker, const Options& o, xcb_window_t top, Made& made) {
    const auto line = [&](const std::string& name, xcb_window_t id) {
        made.lines.push_back(name + " " + std::to_string(id));
    };
    const std::uint32_t childColour = Lighter(o.colour);
    if (o.children > 0) {
        const int gap = 4;
        const int width = std::max(1, (o.width - gap * (o.children + 1)) / o.children);
        const int height = std::max(1, o.height - 2 * gap);
        for (int i = 0; i < o.children; ++i) {
            const std::string name = "child" + std::to_string(i);
            const xcb_window_t child =
                maker.Create(top, gap + i * (width + gap), gap, width, height, 0, childColour, false);
            maker.SetTitle(child, name);
            maker.SetClass(child, name, "FensterlotChild");
            line(name, child);
            const int gw = std::max(1, (width - gap * (o.grandchildren + 1)) / std::max(o.grandchildren, 1));
            const int gh = std::max(1, height - 2 * gap);
            for (int j = 0; j < o.grandchildren; ++j) {
                const std::string gname = name + "." + std::to_string(j);
                const xcb_window_t grandchild = maker.Create(child, gap + j * (gw + gap), gap, gw, gh, 0, o.colour, false);
                maker.SetTitle(grandchild, gname);
                maker.SetClass(grandchild, gname, "FensterlotGrandchild");
                line(gname, grandchild);
            }
            if (o.grandchildren > 0) xcb_map_subwindows(c.get(), child);
        }
    }
    if (o.deep > 0) {
        xcb_window_t parent = top;
        int width = o.width, height = o.height;
        for (int i = 0; i < o.deep; ++i) {
            width = std::max(1, width - 2);
            height = std::max(1, height - 2);
            const xcb_window_t window =
                maker.Create(parent, width > 1 ? 1 : 0, height > 1 ? 1 : 0, width, height, 0,
                             i % 2 ? o.colour : childColour, false);
            xcb_map_window(c.get(), window);
            if (i == 0 || i == o.deep - 1) line("deep" + std::to_string(i), window);
            parent = window;
        }
    }
    if (o.wide > 0) {
        for (int i = 0; i < o.wide; ++i) {
            const int x = (i * 3) % std::max(o.width - 2, 1);
            const int y = ((i * 3) / std::max(o.width - 2, 1) * 3) % std::max(o.height - 2, 1);
            maker.Create(top, x, y, 2, 2, 0, childColour, false);
        }
        made.lines.push_back("wide " + std::to_string(o.wide));
    }
    // The children of the top-level, hidden one excepted, are mapped together.
    xcb_map_subwindows(c.get(), top);
    if (o.unmappedChild) {
        const xcb_window_t hidden = maker.Create(top, 0, 0, std::max(1, o.width / 2), std::max(1, o.height / 2), 0,
                                                 childColour, false);
        maker.SetTitle(hidden, "hidden");
        maker.SetClass(hidden, "hidden", "FensterlotHidden");
        line("hidden", hidden);
    }
}

// A shape of the window made of these rectangles; none: the shape stays as it is.
void SetShape(Connection& c, xcb_window_t id, xcb_shape_kind_t kind, const std::vector<Geometry>& shape) {
    if (shape.empty()) return;
    std::vector<xcb_rectangle_t> rects;
    for (const Geometry& g : shape)
        rects.push_back({static_cast<std::int16_t>(g.x), static_cast<std::int16_t>(g.y),
                         static_cast<std::uint16_t>(g.width), static_cast<std::uint16_t>(g.height)});
    xcb_shape_rectangles(c.get(), XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_UNSORTED, id, 0, 0,
                         static_cast<std::uint32_t>(rects.size()), rects.data());
}

// The windows of --window, in the order given, each above the siblings made before it.
void MakeExtraWindows(Connection& c, Maker& maker, const Options& o, xcb_window_t top, Made& made) {
    std::map<std::string, xcb_window_t> madeIds{{"top", top}};
    const std::uint32_t colour = Lighter(o.colour);
    for (const ExtraWindow& w : o.extraWindows) {
        const xcb_window_t parent = madeIds.at(w.parent);
        xcb_window_t id = XCB_NONE;
        if (w.inputOnly) {
            id = xcb_generate_id(c.get());
            xcb_create_window(c.get(), 0, id, parent, static_cast<std::int16_t>(w.geometry.x),
                              static_cast<std::int16_t>(w.geometry.y), static_cast<std::uint16_t>(w.geometry.width),
                              static_cast<std::uint16_t>(w.geometry.height), 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                              XCB_COPY_FROM_PARENT, 0, nullptr);
        } else {
            id = maker.Create(parent, w.geometry.x, w.geometry.y, w.geometry.width, w.geometry.height, w.border,
                              colour, false);
        }
        if (w.titled) maker.SetTitle(id, w.title.value_or(w.name));
        if (w.classed) maker.SetClass(id, w.name, "FensterlotExtra");
        SetShape(c, id, XCB_SHAPE_SK_BOUNDING, w.shape);
        SetShape(c, id, XCB_SHAPE_SK_CLIP, w.clip);
        if (w.mapped) xcb_map_window(c.get(), id);
        madeIds[w.name] = id;
        made.lines.push_back(w.name + " " + std::to_string(id));
    }
}

Made MakeWindows(Connection& c, const Options& o) {
    Maker maker(c, o);
    Made made;
    const int tops = o.count > 0 ? o.count : 1;
    for (int k = 0; k < tops; ++k) {
        const int x = o.x + 20 * k, y = o.y + 20 * k;
        const xcb_window_t top = maker.Create(c.screen()->root, x, y, o.width, o.height, o.border, o.colour, true);
        if (o.compoundTextTitle) {
            maker.SetCompoundTextTitle(top, *o.compoundTextTitle);
        } else if (o.latin1Title) {
            maker.SetLatin1Title(top, *o.latin1Title);
        } else {
            maker.SetTitle(top, o.title);
        }
        maker.SetClass(top, o.instance, o.className);
        maker.SetNormalHints(top, x, y, o.width, o.height);
        if (o.dockBottom > 0) maker.MakeBottomDock(top, o.dockBottom);
        if (o.everyPropertyType) maker.SetEveryPropertyType(top);
        made.lines.push_back((o.count > 0 ? "top" + std::to_string(k) : std::string("top")) + " " +
                             std::to_string(top));
        made.topLevels.push_back(top);
        // Descendants are made below the first top-level only.
        if (k == 0) {
            MakeDescendants(c, maker, o, top, made);
            MakeExtraWindows(c, maker, o, top, made);
        }
    }
    for (xcb_window_t top : made.topLevels) xcb_map_window(c.get(), top);
    xcb_flush(c.get());
    return made;
}

// Repaints what was exposed; the background does the rest.
void HandleEvent(Connection& c, xcb_generic_event_t* event, std::set<xcb_window_t>& waiting) {
    switch (event->response_type & 0x7F) {
    case XCB_EXPOSE: {
        auto* expose = reinterpret_cast<xcb_expose_event_t*>(event);
        xcb_clear_area(c.get(), 0, expose->window, static_cast<std::int16_t>(expose->x),
                       static_cast<std::int16_t>(expose->y), expose->width, expose->height);
        break;
    }
    case XCB_MAP_NOTIFY:
        waiting.erase(reinterpret_cast<xcb_map_notify_event_t*>(event)->window);
        break;
    default:
        break;
    }
}

// Whether every top-level is viewable at the size asked for. A window manager that was still
// starting may have lost the map request, or framed the window before it knew its size: a
// top-level still unmapped and not yet framed (its parent the root) is mapped again, and one of
// another size is asked for its size again, when `remap` is set.
bool AllViewable(Connection& c, const std::vector<xcb_window_t>& windows, int width, int height, bool remap) {
    std::vector<xcb_get_window_attributes_cookie_t> attributes;
    std::vector<xcb_query_tree_cookie_t> trees;
    std::vector<xcb_get_geometry_cookie_t> geometries;
    for (xcb_window_t w : windows) {
        attributes.push_back(xcb_get_window_attributes(c.get(), w));
        trees.push_back(xcb_query_tree(c.get(), w));
        geometries.push_back(xcb_get_geometry(c.get(), w));
    }
    bool all = true;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        std::unique_ptr<xcb_get_window_attributes_reply_t, FreeReply> reply(
            xcb_get_window_attributes_reply(c.get(), attributes[i], nullptr));
        std::unique_ptr<xcb_query_tree_reply_t, FreeReply> tree(xcb_query_tree_reply(c.get(), trees[i], nullptr));
        std::unique_ptr<xcb_get_geometry_reply_t, FreeReply> geometry(
            xcb_get_geometry_reply(c.get(), geometries[i], nullptr));
        const bool sized = geometry && geometry->width == width && geometry->height == height;
        if (reply && reply->map_state == XCB_MAP_STATE_VIEWABLE && sized) continue;
        all = false;
        if (remap && !sized) {
            const std::uint32_t size[] = {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
            xcb_configure_window(c.get(), windows[i], XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
        }
        if (remap && reply && reply->map_state == XCB_MAP_STATE_UNMAPPED && tree && tree->parent == c.screen()->root)
            xcb_map_window(c.get(), windows[i]);
    }
    xcb_flush(c.get());
    return all;
}

// Whether the k-th top-level stands where it was asked for: its frame's top-left corner, or the
// window's own where no window manager frames it, at the position of MakeWindows. A window manager
// that has just framed a window may not yet have moved the frame there.
bool AllPlaced(Connection& c, const std::vector<xcb_window_t>& windows, const Options& o) {
    for (std::size_t k = 0; k < windows.size(); ++k) {
        xcb_window_t outer = windows[k];
        for (;;) {
            std::unique_ptr<xcb_query_tree_reply_t, FreeReply> tree(
                xcb_query_tree_reply(c.get(), xcb_query_tree(c.get(), outer), nullptr));
            if (!tree) return false;
            if (tree->parent == c.screen()->root) break;
            outer = tree->parent;
        }
        std::unique_ptr<xcb_get_geometry_reply_t, FreeReply> geometry(
            xcb_get_geometry_reply(c.get(), xcb_get_geometry(c.get(), outer), nullptr));
        const int step = 20 * static_cast<int>(k);
        if (!geometry || geometry->x != o.x + step || geometry->y != o.y + step) return false;
    }
    return true;
}

// Whether a window manager owns the screen: it then frames each top-level and marks it with
// WM_STATE once it is done with it.
bool ManagerRuns(Connection& c) {
    std::unique_ptr<xcb_get_selection_owner_reply_t, FreeReply> owner(xcb_get_selection_owner_reply(
        c.get(), xcb_get_selection_owner(c.get(), c.Atom("WM_S0")), nullptr));
    return owner && owner->owner != XCB_NONE;
}

bool AllMarkedManaged(Connection& c, const std::vector<xcb_window_t>& windows) {
    const xcb_atom_t wmState = c.Atom("WM_STATE");
    for (xcb_window_t w : windows) {
        std::unique_ptr<xcb_get_property_reply_t, FreeReply> state(xcb_get_property_reply(
            c.get(), xcb_get_property(c.get(), 0, w, wmState, XCB_GET_PROPERTY_TYPE_ANY, 0, 2), nullptr));
        if (!state || state->type == XCB_ATOM_NONE) return false;
    }
    return true;
}

// Whether the window manager's work area (_NET_WORKAREA, the current desktop's first) leaves out
// the bottom `rows` of the screen.
bool WorkAreaLeavesBottom(Connection& c, int rows) {
    std::unique_ptr<xcb_get_property_reply_t, FreeReply> area(xcb_get_property_reply(
        c.get(), xcb_get_property(c.get(), 0, c.screen()->root, c.Atom("_NET_WORKAREA"), XCB_ATOM_CARDINAL, 0, 4),
        nullptr));
    if (!area || area->format != 32 || xcb_get_property_value_length(area.get()) < 16) return false;
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(area.get()));
    return static_cast<int>(values[1] + values[3]) <= c.screen()->height_in_pixels - rows;
}

int Run(Options o) {
    const tools::EndSignals signals;
    Connection c;
    if (o.dockBottom > 0) {
        o.width = c.screen()->width_in_pixels;
        o.height = o.dockBottom;
        o.x = 0;
        o.y = c.screen()->height_in_pixels - o.dockBottom;
    }
    Made made = MakeWindows(c, o);

    // Each top-level reports its MapNotify, however long a window manager takes to frame it.
    std::set<xcb_window_t> waiting(made.topLevels.begin(), made.topLevels.end());
    const bool managed = ManagerRuns(c);
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + std::chrono::seconds(20);
    auto nextRemap = start + std::chrono::milliseconds(200);
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        const bool remap = now > nextRemap;
        if (remap) nextRemap = now + std::chrono::milliseconds(200);
        // A window manager may refuse a position (far off the screen, say): after a while the
        // windows are taken where they are.
        if (AllViewable(c, made.topLevels, o.width, o.height, remap) && waiting.empty() &&
            (!managed || AllMarkedManaged(c, made.topLevels)) &&
            (!managed || o.dockBottom == 0 || WorkAreaLeavesBottom(c, o.dockBottom)) &&
            (AllPlaced(c, made.topLevels, o) || now > start + std::chrono::seconds(3)))
            break;
        if (now > deadline) {
            std::fprintf(stderr, "fensterlot-window-maker: the windows never became viewable (and managed, under a window "
                         "manager, a dock with room kept for it)\n");
            return 1;
        }
        pollfd fds[] = {{xcb_get_file_descriptor(c.get()), POLLIN, 0}};
        poll(fds, 1, 20);
        while (xcb_generic_event_t* event = xcb_poll_for_event(c.get())) {
            HandleEvent(c, event, waiting);
            std::free(event);
        }
        if (xcb_connection_has_error(c.get())) return 1;
    }
    std::free(xcb_get_input_focus_reply(c.get(), xcb_get_input_focus(c.get()), nullptr));

    for (const std::string& line : made.lines) std::printf("%s\n", line.c_str());
    std::printf("ready\n");
    std::fflush(stdout);

    std::set<xcb_window_t> none;
    for (;;) {
        pollfd fds[] = {{STDIN_FILENO, POLLIN, 0}, {signals.fd(), POLLIN, 0}, {xcb_get_file_descriptor(c.get()), POLLIN, 0}};
        if (poll(fds, 3, -1) < 0) continue;
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[256];
            const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0) return 0;
        }
        if (fds[1].revents & POLLIN) {
            signalfd_siginfo info{};
            if (read(signals.fd(), &info, sizeof info) == static_cast<ssize_t>(sizeof info) && info.ssi_signo != SIGTERM)
                std::fprintf(stderr, "fensterlot-window-maker: ended by signal %u from pid %u\n", info.ssi_signo,
                             info.ssi_pid);
            return 0;
        }
        while (xcb_generic_event_t* event = xcb_poll_for_event(c.get())) {
            HandleEvent(c, event, none);
            std::free(event);
        }
        xcb_flush(c.get());
        if (xcb_connection_has_error(c.get())) {
            std::fprintf(stderr, "fensterlot-window-maker: the X connection was lost\n");
            return 1;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    try {
        return Run(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fensterlot-window-maker: %s\n", e.what());
        return 1;
    }
}
