// Everything the server tells of one window, as xprop and xwininfo -all show it, asked in three round trips.
#include "winops/x11/x11_window_props.h"

#include <xcb/shape.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "winops/x11/x11_atom_naming.h"
#include "winops/x11/x11_property_decoding.h"
#include "winops/x11/x11_property_text.h"
#include "winops/x11/x11_property_value.h"
#include "winops/x11/x11_text_bytes.h"
#include "winops/x11/x11_window_system.h"
#include "winops/x11/xcb_reply.h"

namespace winops::x11 {
namespace {

using PropertyCookie = Cookie<xcb_get_property_reply>;
using ShapeCookie = Cookie<xcb_shape_get_rectangles_reply>;

// The longest text is "0x" with eight digits and the closing NUL, 11 bytes, so 16 hold a 32-bit
// value uncut.
std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}

// The sign is written for positive numbers and zero too: 10 gives "+10", 0 gives "+0", -5 gives
// "-5". Offsets can therefore be joined with nothing between them, and Extents relies on that sign
// when it reads the text back.
std::string Signed(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%+d", value);
    return text;
}

// A property's value as held by a reply; the bytes a value_len past the reply's data claims are
// not believed.
PropertyData DataOf(const xcb_get_property_reply_t& reply) {
    // The reply's length counts 4-byte units and includes the padding, while value_len counts
    // items of the format's size. Five bytes of format 8 come with length 2, so 8 are held and the
    // smaller number, 5, leaves the padding out.
    const std::size_t unit = reply.format == 16 ? 2 : reply.format == 32 ? 4 : 1;
    const std::size_t held = std::size_t{reply.length} * 4;
    const std::size_t bytes = std::min<std::size_t>(std::size_t{reply.value_len} * unit, held);
    // The type is left empty here because the reply has just an atom for it; a caller whose
    // decoding depends on the type fills in the name. A nonzero bytes_after marks a value longer
    // than the part that was asked for.
    return {{}, reply.format, {static_cast<const char*>(xcb_get_property_value(&reply)), bytes}, reply.bytes_after != 0};
}

// The 32-bit items of a value of format 32, as many as it holds.
std::vector<std::uint32_t> Items32(const xcb_get_property_reply_t* reply) {
    // A missing reply or another format gives an empty list, so callers test the size before they
    // index. Bytes short of a whole item are dropped: 10 bytes give two items.
    std::vector<std::uint32_t> items;
    if (reply == nullptr || reply->format != 32) return items;
    const PropertyData data = DataOf(*reply);
    items.resize(data.bytes.size() / 4);
    if (!items.empty()) std::memcpy(items.data(), data.bytes.data(), items.size() * 4);
    return items;
}

// One label with one line, in the same record that carries properties; the empty type and format 0
// are what an attribute has in place of a property's.
PropItem Attribute(std::string name, std::string line) { return {std::move(name), {}, 0, {std::move(line)}}; }
PropItem Section(std::string name, std::vector<std::string> lines) { return {std::move(name), {}, 0, std::move(lines)}; }

// Value 0 has two meanings in the protocol: a bit gravity of 0 is ForgetGravity, a window gravity
// of 0 is UnmapGravity. `window` chooses between them; from 1 to 10 the names are shared, and
// anything above gives "?".
const char* GravityName(std::uint8_t gravity, bool window) {
    static const char* const kNames[] = {"ForgetGravity",   "NorthWestGravity", "NorthGravity", "NorthEastGravity",
                                         "WestGravity",     "CenterGravity",    "EastGravity",  "SouthWestGravity",
                                         "SouthGravity",    "SouthEastGravity", "StaticGravity"};
    if (gravity == 0 && window) return "UnmapGravity";
    return gravity < 11 ? kNames[gravity] : "?";
}

const char* BackingStoreName(std::uint8_t store) {
    switch (store) {
        case XCB_BACKING_STORE_NOT_USEFUL: return "NotUseful";
        case XCB_BACKING_STORE_WHEN_MAPPED: return "WhenMapped";
        case XCB_BACKING_STORE_ALWAYS: return "Always";
        default: return "?";
    }
}

// Unviewable means that the window itself is mapped but an ancestor is not.
const char* MapStateName(std::uint8_t state) {
    switch (state) {
        case XCB_MAP_STATE_UNMAPPED: return "IsUnMapped";
        case XCB_MAP_STATE_UNVIEWABLE: return "IsUnviewable";
        case XCB_MAP_STATE_VIEWABLE: return "IsViewable";
        default: return "?";
    }
}

// The event names of a mask, in the order of its bits.
std::vector<std::string> EventNames(std::uint32_t mask) {
    // A name's place in the table is its event's bit number, so the order must stay and the loop's
    // 25 must match the table's length. A mask of 0x8001 has bits 0 and 15 and gives KeyPress and
    // Exposure.
    static const char* const kNames[] = {
        "KeyPress",         "KeyRelease",         "ButtonPress",         "ButtonRelease",        "EnterWindow",
        "LeaveWindow",      "PointerMotion",      "PointerMotionHint",   "Button1Motion",        "Button2Motion",
        "Button3Motion",    "Button4Motion",      "Button5Motion",       "ButtonMotion",         "KeymapState",
        "Exposure",         "VisibilityChange",   "StructureNotify",     "ResizeRedirect",       "SubstructureNotify",
        "SubstructureRedirect", "FocusChange",    "PropertyChange",      "ColormapChange",       "OwnerGrabButton"};
    std::vector<std::string> names;
    for (std::uint32_t bit = 0; bit < 25; ++bit)
        if (mask & (1u << bit)) names.emplace_back(kNames[bit]);
    return names;
}

// The class of the visual of that id among the screen's.
const char* VisualClassName(const xcb_screen_t& screen, xcb_visualid_t id) {
    // The screen lists its visuals grouped by depth, so both levels are walked until the id
    // matches. An id found under no depth ends as "?".
    for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem; xcb_depth_next(&depths))
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals))
            if (visuals.data->visual_id == id) {
                static const char* const kClasses[] = {"StaticGray",  "GrayScale", "StaticColor",
                                                       "PseudoColor", "TrueColor", "DirectColor"};
                return visuals.data->_class < 6 ? kClasses[visuals.data->_class] : "?";
            }
    return "?";
}

// What the stage of lists and states brought.
struct Basics {
    // The first three must have arrived before the rest of AskWindowProps goes on, since it
    // dereferences them unchecked; wmHints may be missing, and Items32 then makes it an empty
    // list.
    Reply<xcb_get_window_attributes_reply_t> attributes;
    Reply<xcb_get_geometry_reply_t> geometry;
    Reply<xcb_translate_coordinates_reply_t> origin;
    Reply<xcb_get_property_reply_t> wmHints;
};

// xwininfo's size hints in its words; `sizeLines` those that follow the increments.
std::vector<std::string> SizeHintLines(const std::vector<std::uint32_t>& h) {
    // `h` holds the items of WM_NORMAL_HINTS, with the flags first. Fifteen items reach to the end
    // of the aspect ratios, so this test covers the indexes up to 14; base size and gravity lie
    // beyond and test the length for themselves.
    std::vector<std::string> lines;
    if (h.size() < 15) return lines;
    const std::uint32_t flags = h[0];
    // Joins items i and i + 1. The cast to signed matters for positions left of or above the
    // origin: an item of 0xfffffffb prints as -5, not as 4294967291.
    const auto pair = [&](std::size_t i, const char* between) {
        return std::to_string(static_cast<std::int32_t>(h[i])) + between + std::to_string(static_cast<std::int32_t>(h[i + 1]));
    };
    // The base size is in items 15 and 16, so its flag counts only when at least 17 items came; a
    // shorter value is treated as having none.
    const bool base = (flags & 256) && h.size() >= 17;
    // The flags are tested out of numeric order (1, 4, 2, 8) so that both location lines come
    // before both size lines.
    if (flags & 1) lines.push_back("User supplied location: " + pair(1, ", "));
    if (flags & 4) lines.push_back("Program supplied location: " + pair(1, ", "));
    if (flags & 2) lines.push_back("User supplied size: " + pair(3, " by "));
    if (flags & 8) lines.push_back("Program supplied size: " + pair(3, " by "));
    if (flags & 16) lines.push_back("Program supplied minimum size: " + pair(5, " by "));
    if (flags & 32) lines.push_back("Program supplied maximum size: " + pair(7, " by "));
    if (base) lines.push_back("Program supplied base size: " + pair(15, " by "));
    if (flags & 64) {
        const auto incX = static_cast<std::int32_t>(h[9]), incY = static_cast<std::int32_t>(h[10]);
        lines.push_back("Program supplied x resize increment: " + std::to_string(incX));
        lines.push_back("Program supplied y resize increment: " + std::to_string(incY));
        // An increment of zero would make the divisions below divide by zero; the two increment
        // lines are still given, without the sizes in steps.
        if (incX != 0 && incY != 0) {
            // Each size counted in whole increments (-geometry counts above the base size).
            const auto steps = [&](std::size_t i) {
                // Integer division drops the remainder: 484 by 316 with increments 6 and 13 gives
                // "80 by 24".
                return std::to_string(static_cast<std::int32_t>(h[i]) / incX) + " by " +
                       std::to_string(static_cast<std::int32_t>(h[i + 1]) / incY);
            };
            if (flags & 2) lines.push_back("User supplied size in resize increments:  " + steps(3));
            if (flags & 8) lines.push_back("Program supplied size in resize increments:  " + steps(3));
            if (flags & 16) lines.push_back("Program supplied minimum size in resize increments: " + steps(5));
            if (base) lines.push_back("Program supplied base size in resize increments:  " + steps(15));
        }
    }
    if (flags & 128) {
        lines.push_back(std::string("Program supplied min as") + "pect ratio: " + pair(11, "/"));
        lines.push_back(std::string("Program supplied max as") + "pect ratio: " + pair(13, "/"));
    }
    // The gravity is item 17, so 18 items are needed. It is a window gravity, hence the `true`: a
    // value of 0 reads UnmapGravity.
    if ((flags & 512) && h.size() >= 18)
        lines.push_back(std::string("Program supplied window gravity: ") + GravityName(static_cast<std::uint8_t>(h[17]), true));
    return lines;
}

// The size in resize increments where the size hints have them, as xwininfo's -geometry gives it.
std::pair<int, int> GeometrySize(int width, int height, const std::vector<std::uint32_t>& h) {
    // Pixels are returned unchanged when the hints are too short, have no increments, or have a
    // zero one, which could not be divided by.
    if (h.size() < 15 || !(h[0] & 64) || h[9] == 0 || h[10] == 0) return {width, height};
    const bool base = (h[0] & 256) && h.size() >= 17;
    // The size counted from is the base size, or the minimum size where no base is given, or zero.
    // A width of 484 with base 4 and increment 6 is (484 - 4) / 6 = 80 columns; with neither base
    // nor minimum it is 484 / 6, also 80 after the remainder is dropped.
    const int baseW = static_cast<int>(base ? h[15] : (h[0] & 16) ? h[5] : 0);
    const int baseH = static_cast<int>(base ? h[16] : (h[0] & 16) ? h[6] : 0);
    return {(width - baseW) / static_cast<int>(h[9]), (height - baseH) / static_cast<int>(h[10])};
}

// The rectangles of a shape, "WxH+X+Y" each; none where the window is not shaped that way.
std::vector<std::string> ShapeLines(ShapeCookie cookie, bool shaped) {
    std::vector<std::string> lines;
    // The answer is taken before `shaped` is looked at, so the request is finished either way. The
    // flag is needed because the server answers for an unshaped window too, with its default
    // rectangle, which would otherwise show as a shape.
    const auto reply = Take(std::move(cookie));
    if (!reply || !shaped) return lines;
    // The rectangles lie inside the reply's memory, so `reply` must outlive the loop.
    const xcb_rectangle_t* rects = xcb_shape_get_rectangles_rectangles(reply.get());
    const int count = xcb_shape_get_rectangles_rectangles_length(reply.get());
    for (int i = 0; i < count; ++i)
        lines.push_back(std::to_string(rects[i].width) + "x" + std::to_string(rects[i].height) + Signed(rects[i].x) +
                        Signed(rects[i].y));
    return lines;
}

// The smallest rectangle that holds the rectangles, each "WxH+X+Y" as ShapeLines writes them.
std::string Extents(const std::vector<std::string>& rectangles) {
    int left = 0, top = 0, right = 0, bottom = 0;
    // Starting from the zeros would pull the screen-side origin into the result: "10x10+50+50"
    // alone would come out as 60x60+0+0. The first rectangle read therefore sets the edges, and
    // later ones widen them.
    bool first = true;
    for (const std::string& r : rectangles) {
        int w = 0, h = 0, x = 0, y = 0;
        // %d reads the sign along with the number, so "20x5+15-5" splits into 20, 5, 15 and -5.
        // Together with "10x10+0+0" it spans 0 to 35 across and -5 to 10 down, giving "35x15+0-5".
        // A line that does not yield four numbers is passed over.
        if (std::sscanf(r.c_str(), "%dx%d%d%d", &w, &h, &x, &y) != 4) continue;
        left = first ? x : std::min(left, x);
        top = first ? y : std::min(top, y);
        right = first ? x + w : std::max(right, x + w);
        bottom = first ? y + h : std::max(bottom, y + h);
        first = false;
    }
    return std::to_string(right - left) + "x" + std::to_string(bottom - top) + Signed(left) + Signed(top);
}

}  // namespace

// Works in stages because later requests depend on earlier answers: the property list gives the
// atoms to read, and the values give the types and atoms to name. Within a stage the requests are
// sent before the first Take, which waits; a Take moved between them would cost another round
// trip. The result is nullopt for an id of zero or below, or when the list, attributes, geometry
// or origin fails to come.
std::optional<WindowProps> AskWindowProps(X11Connection& x, Hwnd hwnd) {
    if (hwnd <= 0) return std::nullopt;
    xcb_connection_t* c = x.get();
    const auto window = static_cast<xcb_window_t>(hwnd);

    // First: the property list and the states.
    Cookie<xcb_list_properties_reply> listed{c, xcb_list_properties(c, window)};
    Cookie<xcb_get_window_attributes_reply> attributesAsked{c, xcb_get_window_attributes(c, window)};
    Cookie<xcb_get_geometry_reply> geometryAsked{c, xcb_get_geometry(c, window)};
    // Translates the window's inside origin (0, 0) to the root, so the answer excludes the border;
    // it is subtracted further down.
    Cookie<xcb_translate_coordinates_reply> originAsked{c, xcb_translate_coordinates(c, window, x.root(), 0, 0)};
    // The length is in 32-bit units, and nine are the whole of WM_HINTS. It is asked here, ahead
    // of the other values, because the icon window's id must be known before that window's name
    // can be asked in the second stage.
    PropertyCookie hintsAsked{c, xcb_get_property(c, 0, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9)};
    const auto list = Take(std::move(listed));
    Basics basics{Take(std::move(attributesAsked)), Take(std::move(geometryAsked)), Take(std::move(originAsked)),
                  Take(std::move(hintsAsked))};
    // The hints are left out of this test, as a window without WM_HINTS is an ordinary case.
    if (!list || !basics.attributes || !basics.geometry || !basics.origin) return std::nullopt;
    // xcb keeps this answer for the connection, so the server is asked at most once. The returned
    // data belongs to xcb and must not be freed.
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c, &xcb_shape_id);
    const bool shapes = shape != nullptr && shape->present;

    // Second: every value, the names of the properties, the shapes and the icon window's name.
    AtomNaming naming(x);
    // `atoms` points into `list`, which therefore has to live until the last loop over the
    // properties. The index i ties atoms, values and replies together.
    const xcb_atom_t* atoms = xcb_list_properties_atoms(list.get());
    const int count = xcb_list_properties_atoms_length(list.get());
    std::vector<PropertyCookie> values;
    values.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // The length asked is in 4-byte units, hence the division. A longer value arrives cut, and
        // its bytes_after says so to DataOf.
        values.emplace_back(c, xcb_get_property(c, 0, window, atoms[i], XCB_GET_PROPERTY_TYPE_ANY, 0,
                                                kMaxPropertyValueBytes / 4));
        naming.Ask(atoms[i]);
    }
    // These stay unsent when the server lacks SHAPE, since a request of an extension that is not
    // there must not go out.
    ShapeCookie bounding, clip;
    Cookie<xcb_shape_query_extents_reply> extentsAsked;
    if (shapes) {
        extentsAsked = {c, xcb_shape_query_extents(c, window)};
        bounding = {c, xcb_shape_get_rectangles(c, window, XCB_SHAPE_SK_BOUNDING)};
        clip = {c, xcb_shape_get_rectangles(c, window, XCB_SHAPE_SK_CLIP)};
    }
    const std::vector<std::uint32_t> wmHints = Items32(basics.wmHints.get());
    // Flag 8 says that item 4 holds an icon window. The length test comes first because both items
    // are read from the same list, and the result also guards the later Take of that window's
    // name.
    const bool iconWindow = wmHints.size() >= 9 && (wmHints[0] & 8) && wmHints[4] != 0;
    PropertyCookie iconNameAsked;
    if (iconWindow)
        iconNameAsked = {c, xcb_get_property(c, 0, wmHints[4], XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256)};
    std::vector<Reply<xcb_get_property_reply_t>> replies;
    replies.reserve(values.size());
    // A failed request still adds its empty reply, so replies[i] stays the answer for atoms[i].
    for (PropertyCookie& cookie : values) replies.push_back(Take(std::move(cookie)));
    naming.TakeAnswers();

    // Third: the names of the types and of ATOM values.
    for (const auto& reply : replies) {
        if (!reply || reply->type == XCB_ATOM_NONE) continue;
        naming.Ask(reply->type);
        if (reply->type == XCB_ATOM_ATOM) {
            PropertyData data = DataOf(*reply);
            // The type's real name has been asked for but not yet taken, so it is written by hand;
            // the atom compared above already proves it.
            data.type = "ATOM";
            for (std::uint32_t atom : AtomsToName(data)) naming.Ask(atom);
        }
    }
    naming.TakeAnswers();

    WindowProps props;
    PropertyNaming decoding;
    // Both callbacks hold references to `naming` and `x`, so `decoding` must not outlive this
    // call. Names are looked up after the last TakeAnswers, when the requests of both stages have
    // been collected.
    decoding.atomName = [&](std::uint32_t atom) { return naming.Name(atom); };
    decoding.compoundText = [&](std::string_view text) { return x.compoundText().ToUtf8(text); };
    // These three are picked up while the properties are walked and used after it, for the
    // -geometry, process and size hint lines; they stay empty where the window lacks the property
    // or has it in another type or format.
    std::vector<std::uint32_t> sizeHints;
    std::optional<std::uint32_t> pid;
    std::optional<std::string> machine;
    for (int i = 0; i < count; ++i) {
        const auto& reply = replies[static_cast<std::size_t>(i)];
        // A property deleted since it was listed is left out.
        if (!reply || reply->type == XCB_ATOM_NONE) continue;
        PropItem item;
        item.name = naming.Name(atoms[i]);
        item.type = naming.Name(reply->type);
        item.format = reply->format;
        PropertyData data = DataOf(*reply);
        data.type = item.type;
        item.lines = PropertyLines(item.name, data, decoding);
        if (atoms[i] == XCB_ATOM_WM_NORMAL_HINTS && reply->type == XCB_ATOM_WM_SIZE_HINTS) sizeHints = Items32(reply.get());
        // _NET_WM_PID is not among the predefined atoms, so it has no constant and is recognised
        // by name, unlike the WM_ properties around it. The size test makes sure that the four
        // bytes copied below exist.
        if (item.name == "_NET_WM_PID" && reply->type == XCB_ATOM_CARDINAL && data.format == 32 && data.bytes.size() >= 4) {
            std::uint32_t value = 0;
            std::memcpy(&value, data.bytes.data(), sizeof value);
            pid = value;
        }
        // STRING is Latin-1 by definition and is converted to UTF-8; the bytes of another 8-bit
        // type are passed on as they came.
        if (atoms[i] == XCB_ATOM_WM_CLIENT_MACHINE && data.format == 8 && !item.lines.empty())
            machine = item.type == "STRING" ? Latin1ToUtf8(data.bytes) : std::string(data.bytes);
        props.properties.push_back(std::move(item));
    }

    // The attributes, in xwininfo -all's order and words.
    const xcb_get_window_attributes_reply_t& a = *basics.attributes;
    const xcb_get_geometry_reply_t& g = *basics.geometry;
    const int bw = g.border_width;
    // The translated origin is inside the border, so the border width is taken off to reach the
    // outer corner: an inside origin of (102, 52) with border 2 gives (100, 50).
    const int absX = basics.origin->dst_x - bw, absY = basics.origin->dst_y - bw;
    const xcb_screen_t& screen = *x.screen();
    // The gap between the window's outer right edge and the screen's, with the border counted on
    // both sides: 1920 - 100 - 800 - 4 = 1016. It is negative for a window that reaches past the
    // edge.
    const int right = screen.width_in_pixels - absX - g.width - 2 * bw;
    const int bottom = screen.height_in_pixels - absY - g.height - 2 * bw;
    auto& out = props.attributes;
    out.push_back(Attribute("Absolute upper-left X", std::to_string(absX)));
    out.push_back(Attribute("Absolute upper-left Y", std::to_string(absY)));
    out.push_back(Attribute("Relative upper-left X", std::to_string(g.x)));
    out.push_back(Attribute("Relative upper-left Y", std::to_string(g.y)));
    out.push_back(Attribute("Width", std::to_string(g.width)));
    out.push_back(Attribute("Height", std::to_string(g.height)));
    out.push_back(Attribute("Depth", std::to_string(g.depth)));
    out.push_back(Attribute("Visual", Hex(a.visual)));
    out.push_back(Attribute("Visual Class", VisualClassName(screen, a.visual)));
    out.push_back(Attribute("Border width", std::to_string(bw)));
    out.push_back(Attribute("Class", a._class == XCB_WINDOW_CLASS_INPUT_ONLY ? "InputOnly" : "InputOutput"));
    out.push_back(Attribute("Colormap", a.colormap == XCB_NONE ? std::string("None")
                                                               : Hex(a.colormap) + (a.map_is_installed ? " (installed)"
                                                                                                       : " (not installed)")));
    out.push_back(Attribute("Bit Gravity State", GravityName(a.bit_gravity, false)));
    out.push_back(Attribute("Window Gravity State", GravityName(a.win_gravity, true)));
    out.push_back(Attribute("Backing Store State", BackingStoreName(a.backing_store)));
    out.push_back(Attribute("Save Under State", a.save_under ? "yes" : "no"));
    out.push_back(Attribute("Map State", MapStateName(a.map_state)));
    out.push_back(Attribute("Override Redirect State", a.override_redirect ? "yes" : "no"));
    // Runs clockwise from the upper left, measuring from the nearer named edges. At (100, 50), 800
    // by 600 with border 2 on a 1920 by 1080 screen, it reads "+100+50  -1016+50  -1016-426
    // +100-426".
    out.push_back(Attribute("Corners", Signed(absX) + Signed(absY) + "  -" + std::to_string(right) + Signed(absY) + "  -" +
                                           std::to_string(right) + "-" + std::to_string(bottom) + "  " + Signed(absX) +
                                           "-" + std::to_string(bottom)));
    // Has to follow the property loop, which fills `sizeHints`; while that is empty the size stays
    // in pixels.
    const auto [geometryW, geometryH] = GeometrySize(g.width, g.height, sizeHints);
    out.push_back(Attribute("-geometry", std::to_string(geometryW) + "x" + std::to_string(geometryH) + Signed(absX) +
                                             Signed(absY)));
    // From here several values come a second time under other labels, as the listing has them in
    // more than one section; a change to one wording does not carry over to its twin.
    out.push_back(Attribute("Bit gravity", GravityName(a.bit_gravity, false)));
    out.push_back(Attribute("Window gravity", GravityName(a.win_gravity, true)));
    out.push_back(Attribute("Backing-store hint", BackingStoreName(a.backing_store)));
    out.push_back(Attribute("Backing-planes to be preserved", Hex(a.backing_planes)));
    out.push_back(Attribute("Backing pixel", std::to_string(a.backing_pixel)));
    out.push_back(Attribute("Save-unders", a.save_under ? "Yes" : "No"));
    // This mask joins what the clients have selected on the window, not just this connection's own
    // selection.
    out.push_back(Section("Someone wants these events", EventNames(a.all_event_masks)));
    out.push_back(Section("Do not propagate these events", EventNames(a.do_not_propagate_mask)));
    out.push_back(Attribute("Override redirection?", a.override_redirect ? "Yes" : "No"));

    std::vector<std::string> wm;
    if (wmHints.size() >= 9) {
        const std::uint32_t flags = wmHints[0];
        if (flags & 1) wm.push_back(std::string("Client accepts input or input focus: ") + (wmHints[1] ? "Yes" : "No"));
        if (iconWindow) {
            std::string line = "Icon window id: " + Hex(wmHints[4]);
            // `iconWindow` already implies nine items, so a name that was asked for is also taken
            // here. Without a name of 8-bit data the line ends after the id.
            const auto name = Take(std::move(iconNameAsked));
            if (name && name->type != XCB_ATOM_NONE && name->format == 8) {
                const PropertyData data = DataOf(*name);
                line += " " + XpropQuoted(name->type == XCB_ATOM_STRING ? Latin1ToUtf8(data.bytes) : std::string(data.bytes), true);
            }
            wm.push_back(std::move(line));
        }
        if (flags & 16)
            wm.push_back("Initial icon position: " + std::to_string(static_cast<std::int32_t>(wmHints[5])) + ", " +
                         std::to_string(static_cast<std::int32_t>(wmHints[6])));
        if (flags & 2) {
            // States 0, 1 and 3 have names; another number is shown in both notations, so 2 gives
            // "Initial state is unknown (code = 2. = 0x2)".
            const std::uint32_t state = wmHints[2];
            wm.push_back(state == 0   ? std::string("Initial state is Withdrawn State")
                         : state == 1 ? std::string("Initial state is Normal State")
                         : state == 3 ? std::string("Initial state is Iconic State")
                                      : "Initial state is unknown (code = " + std::to_string(state) + ". = " + Hex(state) + ")");
        }
    }
    {
        // Stands outside the WM_HINTS test, so the section has this line even for a window without
        // hints. The host is added whether or not the process id is known.
        std::string line = "Process id: " + (pid ? std::to_string(*pid) : std::string("(unknown)"));
        if (machine) line += " on host " + *machine;
        wm.push_back(std::move(line));
    }
    out.push_back(Section("Window manager hints", std::move(wm)));
    out.push_back(Section("Normal window size hints", SizeHintLines(sizeHints)));
    // xwininfo names the clip shape the border shape, and gives the extents of each.
    const auto extents = Take(std::move(extentsAsked));
    // The flags come from the extents reply; without one both shapes count as absent and their
    // sections are left empty.
    std::vector<std::string> boundingLines = ShapeLines(std::move(bounding), extents && extents->bounding_shaped);
    std::vector<std::string> clipLines = ShapeLines(std::move(clip), extents && extents->clip_shaped);
    // The extents must be computed before the lines are moved into their sections below, which
    // leaves the lists unusable. An unshaped window gets no extents line, but its empty section is
    // still listed.
    if (!boundingLines.empty()) out.push_back(Attribute("Window shape extents", Extents(boundingLines)));
    if (!clipLines.empty()) out.push_back(Attribute("Border shape extents", Extents(clipLines)));
    out.push_back(Section("Bounding shape", std::move(boundingLines)));
    out.push_back(Section("Clip shape", std::move(clipLines)));
    return props;
}

// Asked afresh, not from the mirror: the mirror keeps no property values.
std::optional<WindowProps> X11WindowSystem::GetWindowProps(Hwnd hwnd) { return AskWindowProps(connection(), hwnd); }

}  // namespace winops::x11
