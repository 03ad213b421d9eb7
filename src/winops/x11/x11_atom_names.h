// The names of atoms the server has told, kept so that each is asked once.
#pragma once

#include <xcb/xcb.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace winops::x11 {

// Atoms never change their names while the server lives, so a name told once holds for the
// connection's life. The cache stops taking new names at kMaxNames (a client that interns atoms
// without end cannot make it grow without end); names past that are asked each time.
class AtomNames {
public:
    static constexpr std::size_t kMaxNames = 4096;

    // The name kept for `atom`; null when it is not known yet.
    const std::string* Find(xcb_atom_t atom) const {
        const auto found = names_.find(atom);
        return found != names_.end() ? &found->second : nullptr;
    }
    void Remember(xcb_atom_t atom, std::string_view name) {
        if (atom != XCB_ATOM_NONE && names_.size() < kMaxNames) names_.try_emplace(atom, name);
    }
    std::size_t size() const { return names_.size(); }

private:
    std::unordered_map<xcb_atom_t, std::string> names_;
};

}  // namespace winops::x11
