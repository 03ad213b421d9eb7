// A user's fingers on the X server's keyboard, through XTest: keys pressed together and let go, or held.
#pragma once

#include <xcb/xcb.h>

#include <initializer_list>

namespace fensterlot::testing {

// Presses the keys of these keysyms in order (0xffe3 Control_L, 0x63 c), then releases them in
// the reverse order, to whichever window has the focus. False if a keysym has no key.
bool PressChord(xcb_connection_t* c, std::initializer_list<xcb_keysym_t> keysyms);

// A key held down, as a hand holds Shift while the pointer moves, and let go when the object
// goes. If the keyboard map has no key for the keysym, nothing is pressed (Held() is false).
class HeldKey {
public:
    HeldKey(xcb_connection_t* c, xcb_keysym_t keysym);
    ~HeldKey();
    HeldKey(const HeldKey&) = delete;
    HeldKey& operator=(const HeldKey&) = delete;

    bool Held() const { return keycode_ != 0; }

private:
    xcb_connection_t* c_;
    xcb_keycode_t keycode_ = 0;
};

inline constexpr xcb_keysym_t kShiftL = 0xffe1;
inline constexpr xcb_keysym_t kControlL = 0xffe3;
inline constexpr xcb_keysym_t kLetterC = 0x63;

}  // namespace fensterlot::testing
