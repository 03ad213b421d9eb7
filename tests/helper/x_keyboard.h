// A user's fingers on the X server's keyboard, through XTest: keys pressed together and let go.
#pragma once

#include <xcb/xcb.h>

#include <initializer_list>

namespace fensterlot::testing {

// Presses the keys of these keysyms in order (0xffe3 Control_L, 0x63 c), then releases them in
// the reverse order, to whichever window has the focus. False if a keysym has no key.
bool PressChord(xcb_connection_t* c, std::initializer_list<xcb_keysym_t> keysyms);

inline constexpr xcb_keysym_t kControlL = 0xffe3;
inline constexpr xcb_keysym_t kLetterC = 0x63;

}  // namespace fensterlot::testing
