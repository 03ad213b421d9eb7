// The real program on the test's X server, seen from outside as its user sees it: its windows
// found by their captions, keys typed into them, the main window's controls and its start field.
#pragma once

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "helper/own_x_server.h"
#include "helper/qt_on_x.h"

namespace fensterlot::testing {

class ProgramOnX {
public:
    // Starts the program (FENSTERLOT_PROGRAM) on $DISPLAY; `display` is the test's own connection.
    explicit ProgramOnX(Display& display);
    // The same with the window-system variables of `environment` ("DISPLAY=:M", ...) in place of
    // the test's own.
    ProgramOnX(Display& display, const std::vector<std::string>& environment);

    ChildProgram& process() { return program_; }
    bool WithWindowManager() const { return withWm_; }

    // The viewable program window with this caption, a child of the root or of a window manager's
    // frame there, once there is one; 0 if none comes.
    xcb_window_t AwaitWindow(const std::string& caption);
    bool Viewable(xcb_window_t window) const;
    // Keys typed into a window of the program, as xdotool types them for a user ("Return",
    // "ctrl+c"): the window is given the focus first.
    ::testing::AssertionResult TypeKeys(xcb_window_t window, const std::string& keys) const;

    // The About window answered with Return, and the main window in the bottom-right corner.
    ::testing::AssertionResult OpenMainWindow();
    // The main window in the bottom-right corner, once the About window has been answered.
    ::testing::AssertionResult AwaitMainWindow();
    xcb_window_t MainWindow() const { return main_; }
    // The main window's outer rectangle, a window manager's frame included.
    ScreenRect MainFrame() const;
    // A screen point in the middle of one of the main window's controls, whatever the DPI.
    std::pair<int, int> ControlPoint(const char* name) const;
    // A click on the start field, and the field turned red.
    ::testing::AssertionResult StartInspection();
    // The start field's left end, clear of its centred text, in the inspection colour.
    bool StartFieldRed() const;
    bool StartFieldGreen() const;

private:
    Display& display_;
    bool withWm_;
    ChildProgram program_;
    xcb_window_t main_ = 0;
};

// One pixel of the screen, 0xRRGGBB.
std::uint32_t Pixel(const Display& display, int x, int y);
// The screen once it has stayed the same for a while.
ScreenPixels SettledScreen(const Display& display);
// The screen as every window paints it afresh: a window covers the whole screen for a moment, and
// all beneath repaint what it exposes when it goes; taken once it has settled.
ScreenPixels RepaintedScreen(const Display& display);

}  // namespace fensterlot::testing
