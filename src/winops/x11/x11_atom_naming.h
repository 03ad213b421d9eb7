// The names of atoms asked of the server all at once, for those the connection does not know yet.
#pragma once

#include <xcb/xcb.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "winops/x11/x11_connection.h"
#include "winops/x11/xcb_reply.h"

namespace winops::x11 {

using AtomNameCookie = Cookie<xcb_get_atom_name_reply>;

inline std::string AtomNumber(xcb_atom_t atom) {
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


}  // namespace winops::x11
