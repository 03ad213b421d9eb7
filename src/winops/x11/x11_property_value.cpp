// A window's property asked of the server and told as a change: its name, type, size and value as xprop shows it.
#include "winops/x11/x11_property_value.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "winops/x11/x11_atom_naming.h"
#include "winops/x11/x11_property_decoding.h"
#include "winops/x11/xcb_reply.h"

namespace winops::x11 {

void DescribeProperty(X11Connection& x, Hwnd window, xcb_atom_t property, WindowChange& change) {
    xcb_connection_t* c = x.get();
    AtomNaming naming(x);
    // The value and the property's name go out together.
    Cookie<xcb_get_property_reply> asked;
    if (window > 0)
        asked = {c, xcb_get_property(c, 0, static_cast<xcb_window_t>(window), property, XCB_GET_PROPERTY_TYPE_ANY, 0,
                                     kMaxPropertyValueBytes / 4)};
    naming.Ask(property);
    const auto reply = Take(std::move(asked));

    change.deleted = !reply || reply->type == XCB_ATOM_NONE;
    change.type.clear();
    change.value = std::nullopt;
    change.size = 0;
    if (change.deleted) {
        naming.TakeAnswers();
        change.property = naming.Name(property);
        return;
    }

    // A value_len past the data the reply holds is not believed.
    const std::size_t unit = reply->format == 16 ? 2 : reply->format == 32 ? 4 : 1;
    const std::size_t held = std::size_t{reply->length} * 4;
    const std::size_t bytes = std::min<std::size_t>(std::size_t{reply->value_len} * unit, held);
    PropertyData data{{}, reply->format, {static_cast<const char*>(xcb_get_property_value(reply.get())), bytes},
                      reply->bytes_after != 0};
    // The type's name and an ATOM value's names go out together (ATOM is a predefined atom, its
    // name fixed by the protocol).
    naming.Ask(reply->type);
    if (reply->type == XCB_ATOM_ATOM) {
        data.type = "ATOM";
        for (std::uint32_t atom : AtomsToName(data)) naming.Ask(atom);
    }
    naming.TakeAnswers();

    change.property = naming.Name(property);
    change.type = naming.Name(reply->type);
    change.size = bytes + reply->bytes_after;
    data.type = change.type;
    PropertyNaming decoding;
    decoding.atomName = [&](std::uint32_t atom) { return naming.Name(atom); };
    decoding.compoundText = [&](std::string_view text) { return x.compoundText().ToUtf8(text); };
    change.value = DecodePropertyValue(data, decoding);
}

}  // namespace winops::x11
