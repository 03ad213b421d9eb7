// A key held down through XTest.
#include "helper/held_key.h"

#include <xcb/xtest.h>

#include <cstdlib>
#include <memory>

namespace fensterlot::testing {
namespace {

// The first key whose keysyms include `keysym`; 0 for none.
xcb_keycode_t KeycodeOf(xcb_connection_t* c, xcb_keysym_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    // Both ends of the keycode range are inclusive: 8 to 255 gives 248 keys, which still fits the
    // request's 8-bit count.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> map(
        xcb_get_keyboard_mapping_reply(
            c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<std::uint8_t>(count)), nullptr),
        &std::free);
    if (!map) return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
    const int perKey = map->keysyms_per_keycode;
    // The keysyms form one flat array with perKey slots for each key: at 7 per key, index 2 holds
    // slots 14 to 20.
    for (int key = 0; key < count; ++key)
        for (int i = 0; i < perKey; ++i)
            if (syms[key * perKey + i] == keysym) return static_cast<xcb_keycode_t>(setup->min_keycode + key);
    return 0;
}

void Fake(xcb_connection_t* c, std::uint8_t type, xcb_keycode_t key) {
    xcb_test_fake_input(c, type, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    // The server handles a connection's requests in order, so this reply shows that the key event
    // before it has been handled.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

}  // namespace

HeldKey::HeldKey(xcb_connection_t* c, xcb_keysym_t keysym) : c_(c), keycode_(KeycodeOf(c, keysym)) {
    if (keycode_ != 0) Fake(c_, XCB_KEY_PRESS, keycode_);
}

HeldKey::~HeldKey() {
    // The connection is only borrowed, so it must stay open until this release.
    if (keycode_ != 0) Fake(c_, XCB_KEY_RELEASE, keycode_);
}

}  // namespace fensterlot::testing
