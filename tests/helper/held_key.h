// A key held down through XTest, as a user's hand holds Shift, and let go when the object goes.
#pragma once

#include <xcb/xcb.h>

namespace fensterlot::testing {

class HeldKey {
public:
    // Presses the key that gives `keysym` (XK_Shift_L is 0xffe1) on the server of `c`; if the
    // keyboard map has no such key, nothing is pressed (Held() is false).
    HeldKey(xcb_connection_t* c, xcb_keysym_t keysym);
    ~HeldKey();
    HeldKey(const HeldKey&) = delete;
    HeldKey& operator=(const HeldKey&) = delete;

    bool Held() const { return keycode_ != 0; }

private:
    xcb_connection_t* c_;
    xcb_keycode_t keycode_ = 0;
};

inline constexpr xcb_keysym_t kShiftLeft = 0xffe1;

}  // namespace fensterlot::testing
