// The real program's first steps, driven from outside as a user takes them: its About window
// closed with "OK", then inspection started by a release over the start field.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

#include "forms/layout.h"
#include "x_user.h"

namespace bench {

// The point `across` of the width into control `name` of a window with `layout` shown at
// `inside`, at the one resolution that turns the layout's width into the window's.
std::pair<int, int> ControlPoint(const forms::FormLayout& layout, const Box& inside, std::string_view name,
                                 double across = 0.5);

// Whether a colour is pure in one channel (kRed, kGreen): that channel high, the others low.
constexpr int kRed = 0, kGreen = 1;
bool IsPure(std::uint32_t rgb, int channel);

// Waits for the About window, clicks its "OK" and waits for the main window, each wait with a
// limit of its own from `step`; `what` tells the step that did not end, where one did not.
Waited OpenMainWindow(XUser& user, const std::function<Limit()>& step, xcb_window_t& main, const char*& what);

// Clicks the start field's left fiftieth (clear of its centred text) and waits until the field
// shows pure red.
Waited StartInspection(XUser& user, xcb_window_t main, const Limit& limit);

// Presses and releases the button where the pointer is, and waits until the start field shows
// pure green again.
Waited EndInspection(XUser& user, xcb_window_t main, const Limit& limit);

}  // namespace bench
