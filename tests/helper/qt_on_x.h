// What the Qt end-to-end tests share: waiting while Qt delivers events, and a user's hands on the X server.
#pragma once

#include <xcb/xcb.h>

#include <functional>
#include <string>
#include <vector>

#include "helper/x_test_support.h"

namespace fensterlot::testing {

// Delivers Qt's events until `done` holds or `seconds` have passed; says whether it holds.
bool WaitUntil(const std::function<bool()>& done, int seconds = 10);

// Delivers Qt's events for `milliseconds`.
void Settle(int milliseconds);

// One round trip on Qt's own connection, as the program's X11 platform lends it to the Qt toolkit
// (forms::qt::QtToolkit's `awaitHandled`): a form's Refresh returns once the server has handled
// all that was painted.
void RoundTripOnQtConnection();

// A rectangle in screen coordinates.
struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool Contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

// The test's own connection: where windows are, what the screen shows, and the user's hands
// (the pointer moved and clicked through XTest).
class Display {
public:
    Display();
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    xcb_connection_t* Connection() const { return connection_; }
    bool Ok() const { return xcb_connection_has_error(connection_) == 0; }
    int Width() const { return screen_->width_in_pixels; }
    int Height() const { return screen_->height_in_pixels; }
    xcb_window_t Root() const { return screen_->root; }

    // A window's outer rectangle (border included) in screen coordinates; empty if it is gone.
    ScreenRect OuterRect(xcb_window_t window) const;
    // The children of `window`, top of the stacking order first.
    std::vector<xcb_window_t> ChildrenTopFirst(xcb_window_t window) const;
    xcb_window_t Parent(xcb_window_t window) const;
    // The child of the root that holds `window`: the window manager's frame where one runs.
    xcb_window_t TopLevel(xcb_window_t window) const;
    // The atom of that name, interned (one round trip).
    xcb_atom_t Atom(const char* name) const;
    // The title that a window manager shows: _NET_WM_NAME, UTF-8.
    std::string NetWmName(xcb_window_t window) const;
    // The whole screen as the server holds it.
    ScreenPixels Pixels() const { return ScreenPixels::GrabScreen(connection_); }

    // Puts `window` on top of its siblings.
    void Raise(xcb_window_t window);
    // Asks for a window's size, as its owner would.
    void Resize(xcb_window_t window, int width, int height);

    void MovePointer(int x, int y);
    // Press and release, with Qt's events in between delivered as a user's hand would leave time for.
    void Click();
    void ClickAt(int x, int y);

private:
    void Sync() const;

    xcb_connection_t* connection_;
    xcb_screen_t* screen_ = nullptr;
};

}  // namespace fensterlot::testing
