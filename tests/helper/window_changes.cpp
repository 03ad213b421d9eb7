// fensterlot-window-changes: windows of a process of its own that change as the commands on its stdin say, one at a time.
//
// usage: fensterlot-window-changes
//
// Makes the top-level window "top", 300x200+50+50, mapped, and prints "top <decimal id>" and
// "ready". Then reads one command a line from stdin, carries it out, waits until the server has
// done it and prints "done" (a new window's "<name> <decimal id>" before it; "error <why>" in its
// place for a command it cannot read). Windows are named; PARENT may also be "root".
//   create NAME PARENT WxH+X+Y      a window, unmapped, at X,Y inside PARENT
//   destroy NAME | map NAME | unmap NAME | raise NAME
//   move NAME WxH+X+Y               its new place and size inside its parent
//   reparent NAME PARENT X Y
//   shape NAME WxH+X+Y              its bounding shape: that one rectangle
//   set NAME PROPERTY TYPE 8 HEX    the value's bytes, in hex ("" for none: "-")
//   set NAME PROPERTY TYPE 32 V,..  items: decimal numbers (a minus sign allowed), @ATOM, #WINDOW
//   delete NAME PROPERTY
// Ends at the end of stdin, exit code 0; its windows go with its connection.
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Geometry {
    int width = 0, height = 0, x = 0, y = 0;
};

std::optional<int> Number(std::string_view text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// WxH+X+Y with X and Y possibly negative.
std::optional<Geometry> ReadGeometry(const std::string& text) {
    Geometry g;
    char sx = '+', sy = '+';
    if (std::sscanf(text.c_str(), "%dx%d%c%d%c%d", &g.width, &g.height, &sx, &g.x, &sy, &g.y) != 6) return std::nullopt;
    if (sx == '-') g.x = -g.x;
    if (sy == '-') g.y = -g.y;
    return g;
}

class Changes {
public:
    Changes() : c_(xcb_connect(nullptr, nullptr)) {}
    ~Changes() { xcb_disconnect(c_); }
    Changes(const Changes&) = delete;
    Changes& operator=(const Changes&) = delete;

    bool Open() {
        if (xcb_connection_has_error(c_)) return false;
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        windows_["root"] = screen_->root;
        Create("top", screen_->root, {300, 200, 50, 50});
        xcb_map_window(c_, windows_["top"]);
        Sync();
        return true;
    }

    xcb_window_t Id(const std::string& name) const { return Find(name).value_or(XCB_NONE); }

    // Carries out one command; its answer lines.
    std::string Do(const std::string& line) {
        std::istringstream in(line);
        std::string verb, name;
        in >> verb >> name;
        const auto window = Find(name);
        if (verb == "create") {
            std::string parent, geometry;
            in >> parent >> geometry;
            const auto p = Find(parent);
            const auto g = ReadGeometry(geometry);
            if (!p || !g || windows_.count(name)) return "error create " + line;
            Create(name, *p, *g);
            Sync();
            return name + " " + std::to_string(windows_[name]) + "\ndone";
        }
        if (!window) return "error no window " + name;
        if (verb == "destroy") {
            xcb_destroy_window(c_, *window);
            windows_.erase(name);
        } else if (verb == "map") {
            xcb_map_window(c_, *window);
        } else if (verb == "unmap") {
            xcb_unmap_window(c_, *window);
        } else if (verb == "raise") {
            const std::uint32_t above[] = {XCB_STACK_MODE_ABOVE};
            xcb_configure_window(c_, *window, XCB_CONFIG_WINDOW_STACK_MODE, above);
        } else if (verb == "move") {
            std::string geometry;
            in >> geometry;
            const auto g = ReadGeometry(geometry);
            if (!g) return "error geometry " + geometry;
            const std::uint32_t values[] = {static_cast<std::uint32_t>(g->x), static_cast<std::uint32_t>(g->y),
                                            static_cast<std::uint32_t>(g->width), static_cast<std::uint32_t>(g->height)};
            xcb_configure_window(c_, *window,
                                 XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                     XCB_CONFIG_WINDOW_HEIGHT,
                                 values);
        } else if (verb == "reparent") {
            std::string parent;
            int x = 0, y = 0;
            in >> parent >> x >> y;
            const auto p = Find(parent);
            if (!p) return "error no parent " + parent;
            xcb_reparent_window(c_, *window, *p, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
        } else if (verb == "shape") {
            std::string geometry;
            in >> geometry;
            const auto g = ReadGeometry(geometry);
            if (!g) return "error geometry " + geometry;
            const xcb_rectangle_t rect{static_cast<std::int16_t>(g->x), static_cast<std::int16_t>(g->y),
                                       static_cast<std::uint16_t>(g->width), static_cast<std::uint16_t>(g->height)};
            xcb_shape_rectangles(c_, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, *window, 0,
                                 0, 1, &rect);
        } else if (verb == "set") {
            std::string property, type, value;
            int format = 0;
            in >> property >> type >> format >> value;
            if (!Set(*window, property, type, format, value)) return "error value " + value;
        } else if (verb == "delete") {
            std::string property;
            in >> property;
            xcb_delete_property(c_, *window, Atom(property));
        } else {
            return "error unknown command " + verb;
        }
        Sync();
        return "done";
    }

private:
    std::optional<xcb_window_t> Find(const std::string& name) const {
        const auto found = windows_.find(name);
        if (found == windows_.end()) return std::nullopt;
        return found->second;
    }

    void Create(const std::string& name, xcb_window_t parent, const Geometry& g) {
        const xcb_window_t id = xcb_generate_id(c_);
        const std::uint32_t values[] = {screen_->white_pixel};
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, id, parent, static_cast<std::int16_t>(g.x),
                          static_cast<std::int16_t>(g.y), static_cast<std::uint16_t>(g.width),
                          static_cast<std::uint16_t>(g.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen_->root_visual, XCB_CW_BACK_PIXEL, values);
        windows_[name] = id;
    }

    xcb_atom_t Atom(const std::string& name) {
        auto* reply = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    bool Set(xcb_window_t window, const std::string& property, const std::string& type, int format,
             const std::string& value) {
        if (format == 8) {
            std::string bytes;
            if (value != "-") {
                if (value.size() % 2 != 0) return false;
                for (std::size_t i = 0; i < value.size(); i += 2) {
                    unsigned byte = 0;
                    auto [end, ec] = std::from_chars(value.data() + i, value.data() + i + 2, byte, 16);
                    if (ec != std::errc() || end != value.data() + i + 2) return false;
                    bytes += static_cast<char>(byte);
                }
            }
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window, Atom(property), Atom(type), 8,
                                static_cast<std::uint32_t>(bytes.size()), bytes.data());
            return true;
        }
        if (format != 32) return false;
        std::vector<std::uint32_t> items;
        std::istringstream list(value);
        for (std::string item; std::getline(list, item, ',');) {
            if (!item.empty() && item[0] == '@') {
                items.push_back(Atom(item.substr(1)));
            } else if (!item.empty() && item[0] == '#') {
                const auto named = Find(item.substr(1));
                if (!named) return false;
                items.push_back(*named);
            } else if (const auto number = Number(item)) {
                items.push_back(static_cast<std::uint32_t>(*number));
            } else if (!item.empty() && item[0] != '-') {
                std::uint32_t big = 0;
                auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), big);
                if (ec != std::errc() || end != item.data() + item.size()) return false;
                items.push_back(big);
            } else {
                return false;
            }
        }
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window, Atom(property), Atom(type), 32,
                            static_cast<std::uint32_t>(items.size()), items.data());
        return true;
    }

    void Sync() {
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    }

    xcb_connection_t* c_;
    xcb_screen_t* screen_ = nullptr;
    std::map<std::string, xcb_window_t> windows_;
};

}  // namespace

int main() {
    Changes changes;
    if (!changes.Open()) {
        std::fprintf(stderr, "fensterlot-window-changes: cannot open the X display\n");
        return 1;
    }
    std::cout << "top " << changes.Id("top") << "\nready" << std::endl;
    for (std::string line; std::getline(std::cin, line);) std::cout << changes.Do(line) << std::endl;
    return 0;
}
