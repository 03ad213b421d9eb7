// Keys pressed through XTest: keysyms found on the server's keyboard map, pressed and released.
#include "helper/x_keyboard.h"

#include <xcb/xtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace fensterlot::testing {
namespace {

// Turns keysyms into keys of the server's own keyboard map and sends them as XTest events, which
// the server handles as typed input. PressChord and HeldKey both look keys up with KeycodeOf,
// where 0 means no key, and end with Sync, so the events have been handled before the caller goes
// on.
struct Free {
    void operator()(void* p) const { std::free(p); }
};

// The first key whose map holds the keysym; 0 if none does.
xcb_keycode_t KeycodeOf(xcb_connection_t* c, xcb_keysym_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int first = setup->min_keycode;
    // Both ends of the range count: 8 to 255 gives 248 keys, which fits the request's one-byte
    // count.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    std::unique_ptr<xcb_get_keyboard_mapping_reply_t, Free> map(xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, static_cast<xcb_keycode_t>(first), static_cast<std::uint8_t>(count)), nullptr));
    if (!map) return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
    const int perKey = map->keysyms_per_keycode;
    // A match in any column will do, so a keysym found only in the shifted column gives its key
    // without Shift being pressed.
    for (int key = 0; key < count; ++key)
        for (int i = 0; i < perKey; ++i)
            if (syms[key * perKey + i] == keysym) return static_cast<xcb_keycode_t>(first + key);
    return 0;
}

// The reply comes after the server has processed this connection's earlier requests; its contents
// are not used.
void Sync(xcb_connection_t* c) { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

}  // namespace

bool PressChord(xcb_connection_t* c, std::initializer_list<xcb_keysym_t> keysyms) {
    std::vector<xcb_keycode_t> keys;
    // Looks up the whole chord before pressing anything, so a missing keysym leaves no key down.
    for (const xcb_keysym_t keysym : keysyms) {
        const xcb_keycode_t key = KeycodeOf(c, keysym);
        if (key == 0) return false;
        keys.push_back(key);
    }
    for (const xcb_keycode_t key : keys) xcb_test_fake_input(c, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    for (auto key = keys.rbegin(); key != keys.rend(); ++key)
        xcb_test_fake_input(c, XCB_KEY_RELEASE, *key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    Sync(c);
    return true;
}

HeldKey::HeldKey(xcb_connection_t* c, xcb_keysym_t keysym) : c_(c), keycode_(KeycodeOf(c, keysym)) {
    if (keycode_ == 0) return;
    xcb_test_fake_input(c_, XCB_KEY_PRESS, keycode_, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    Sync(c_);
}

HeldKey::~HeldKey() {
    if (keycode_ == 0) return;
    xcb_test_fake_input(c_, XCB_KEY_RELEASE, keycode_, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    Sync(c_);
}

}  // namespace fensterlot::testing
