// A window's property asked of the server and told as a change: its name, type, size and value as xprop shows it.
#pragma once

#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>

#include "winops/records.h"
#include "winops/window_change.h"
#include "winops/x11/x11_connection.h"

namespace winops::x11 {

// The most of a value that is asked for: a value past it is told by its beginning (ending in
// ", ..."), and its whole size.
inline constexpr std::uint32_t kMaxPropertyValueBytes = 64 * 1024;

// Fills `change`'s property, deleted, type, value and size for `property` of `window`, as the
// server holds it now: its value asked once (up to kMaxPropertyValueBytes), the names of the
// property, its type and an ATOM value's atoms asked together where the connection does not know
// them yet (x.atomNames() keeps them). A property that is not there, or a window that has gone,
// is told as deleted, with an empty type, no value and size 0; an atom without a name (BadAtom)
// is named by its number in hex. `value` is nullopt for a type x11_property_decoding.h does not
// decode, and for bytes that do not fit their type; `size` is the whole value's, in bytes.
// One round trip where the names are known, else two.
void DescribeProperty(X11Connection& x, Hwnd window, xcb_atom_t property, WindowChange& change);

}  // namespace winops::x11
