// A window's property asked of the server and told as a change: its name, type, size and value as xprop shows it.
#include "winops/x11/x11_property_value.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "winops/x11/x11_property_decoding.h"
#include "winops/x11/xcb_reply.h"

namespace winops::x11 {
namespace {

using AtomNameCookie = Cookie<xcb_get_atom_name_reply>;

std::string AtomNumber(xcb_atom_t atom) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string digits;
    do {
        digits.insert(digits.begin(), kDigits[atom & 0xF]);
        atom >>= 4;
    } while (atom != 0);
    return "0x" + digits;
}

// The names of atoms, asked all at once for those the connection does not know.
class AtomNaming {
public:
    explicit AtomNaming(X11Connection& x) : x_(x) {}

    // Asks for the name of `atom`, unless it is known or asked already.
    void Ask(xcb_atom_t atom) {
        if (atom == XCB_ATOM_NONE || x_.atomNames().Find(atom) != nullptr) return;
        if (std::any_of(asked_.begin(), asked_.end(), [&](const auto& a) { return a.first == atom; })) return;
        asked_.emplace_back(atom, AtomNameCookie{x_.get(), xcb_get_atom_name(x_.get(), atom)});
    }

    // Takes the answers asked for (one wait for them all).
    void TakeAnswers() {
        for (auto& [atom, cookie] : asked_) {
            const auto reply = Take(std::move(cookie));
            if (!reply) {
                told_.emplace_back(atom, AtomNumber(atom));
                continue;
            }
            const std::string_view name(xcb_get_atom_name_name(reply.get()),
                                        static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get())));
            x_.atomNames().Remember(atom, name);
            told_.emplace_back(atom, std::string(name));
        }
        asked_.clear();
    }

    // The name, as known now: "None" for no atom, its number for an atom without a name.
    std::string Name(xcb_atom_t atom) const {
        if (atom == XCB_ATOM_NONE) return "None";
        if (const std::string* name = x_.atomNames().Find(atom)) return *name;
        // The cache was full, or the server knew no such atom.
        for (const auto& [a, name] : told_)
            if (a == atom) return name;
        return AtomNumber(atom);
    }

private:
    X11Connection& x_;
    std::vector<std::pair<xcb_atom_t, AtomNameCookie>> asked_;
    std::vector<std::pair<xcb_atom_t, std::string>> told_;
};

}  // namespace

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
