// The real program on the test's X server, seen from outside as its user sees it.
#include "program_on_x.h"

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "wndpeek/form1_layout.h"

namespace fensterlot::testing {
namespace {

// An unset DISPLAY becomes an empty string, because appending a null pointer to a std::string is
// undefined behaviour.
const char* DisplayName() {
    const char* name = std::getenv("DISPLAY");
    return name != nullptr ? name : "";
}

// A variable that is set but empty counts as no window manager, the same as an unset one.
bool WindowManagerAsked() {
    const char* wm = std::getenv("FENSTERLOT_TEST_WM");
    return wm != nullptr && *wm != '\0';
}

}  // namespace

ProgramOnX::ProgramOnX(Display& display)
    : ProgramOnX(display, std::vector<std::string>{std::string("DISPLAY=") + DisplayName()}) {}

// Members are initialised in the order the class declares them, so the program starts last. main_
// stays 0 until AwaitMainWindow() finds the window.
ProgramOnX::ProgramOnX(Display& display, const std::vector<std::string>& environment)
    : display_(display), withWm_(WindowManagerAsked()), program_(FENSTERLOT_PROGRAM, {}, environment) {}

// Polls the window tree until a pass finds a match. Later matches in a pass overwrite earlier
// ones, so of several windows with the same caption the lowest in the stacking order is returned.
xcb_window_t ProgramOnX::AwaitWindow(const std::string& caption) {
    xcb_window_t found = 0;
    WaitFor([&] {
        for (const xcb_window_t w : display_.ChildrenTopFirst(display_.Root())) {
            std::vector<xcb_window_t> candidates{w};
            // A window manager reparents the program's window into its frame, so the search goes
            // one level below the root's children, and no deeper.
            if (withWm_)
                for (const xcb_window_t inner : display_.ChildrenTopFirst(w)) candidates.push_back(inner);
            for (const xcb_window_t c : candidates)
                if (display_.NetWmName(c) == caption && display_.OuterRect(c).width > 0 && Viewable(c)) found = c;
        }
        return found != 0;
    });
    return found;
}

// The reply is null if the window has gone in the meantime, which counts as not viewable. XCB
// hands the reply over to the caller to free, and freeing null does nothing.
bool ProgramOnX::Viewable(xcb_window_t window) const {
    xcb_connection_t* c = display_.Connection();
    auto* attributes = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    return viewable;
}

::testing::AssertionResult ProgramOnX::TypeKeys(xcb_window_t window, const std::string& keys) const {
    // Without a window manager nobody gives the focus on activation: the test gives it itself.
    const std::string focus = withWm_ ? "xdotool windowactivate --sync " : "xdotool windowfocus --sync ";
    // xdotool chains the commands: for window 42 and "Return" the line ends in "42 sleep 0.2 key
    // Return". The key command names no window, so the keys go to whichever one has the focus.
    const std::string command = focus + std::to_string(window) + " sleep 0.2 key " + keys;
    if (RunShell(command) != 0) return ::testing::AssertionFailure() << "failed or still running after 20 s: " << command;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ProgramOnX::OpenMainWindow() {
    const xcb_window_t about = AwaitWindow("Info");
    if (about == 0) return ::testing::AssertionFailure() << "no About window";
    if (auto typed = TypeKeys(about, "Return"); !typed) return typed;
    return AwaitMainWindow();
}

::testing::AssertionResult ProgramOnX::AwaitMainWindow() {
    // MainFrame(), ControlPoint() and the start field checks all read main_, so this must have
    // succeeded before they are used.
    main_ = AwaitWindow("Fensterlot");
    if (main_ == 0) return ::testing::AssertionFailure() << "no main window";
    // A window manager may still be placing it.
    const bool inCorner = WaitFor([&] {
        // The right and bottom edges may miss the screen's by one pixel: on a screen 1280 wide, a
        // frame at x 900 with width 379 gives 1279 and passes.
        const ScreenRect frame = MainFrame();
        return frame.width > 0 && std::abs(frame.x + frame.width - display_.Width()) <= 1 &&
               std::abs(frame.y + frame.height - display_.Height()) <= 1;
    });
    if (!inCorner) return ::testing::AssertionFailure() << "the main window never reached the corner";
    return ::testing::AssertionSuccess();
}

ScreenRect ProgramOnX::MainFrame() const { return display_.OuterRect(display_.TopLevel(main_)); }

std::pair<int, int> ProgramOnX::ControlPoint(const char* name) const {
    const ScreenRect inside = display_.OuterRect(main_);
    const auto& form = wndpeek::Form1Layout();
    const auto& control = wndpeek::Form1Control(name);
    // Scales layout units to pixels, multiplying before the integer division to keep precision:
    // with inside.x 100, inside.width 300, left 20, control width 40 and insideWidth 200, x is 100
    // + 300 * 40 / 200 = 160.
    return {inside.x + inside.width * (control.left + control.width / 2) / form.insideWidth,
            inside.y + inside.height * (control.top + control.height / 2) / form.insideHeight};
}

::testing::AssertionResult ProgramOnX::StartInspection() {
    const auto [x, y] = ControlPoint("Label7");
    display_.ClickAt(x, y);
    if (!WaitFor([&] { return StartFieldRed(); }))
        return ::testing::AssertionFailure() << "the click did not start inspection mode";
    return ::testing::AssertionSuccess();
}

bool ProgramOnX::StartFieldRed() const {
    return Pixel(display_, display_.OuterRect(main_).x + 4, ControlPoint("Label7").second) == 0xFF0000;
}

bool ProgramOnX::StartFieldGreen() const {
    return Pixel(display_, display_.OuterRect(main_).x + 4, ControlPoint("Label7").second) == 0x00FF00;
}

std::uint32_t Pixel(const Display& display, int x, int y) {
    // The mask drops the top byte, so that callers can compare with plain 0xRRGGBB values.
    return ScreenPixels::Grab(display.Connection(), x, y, 1, 1).At(x, y) & 0xFFFFFF;
}

// Needs five grabs in a row equal to their predecessor, at least 20 ms apart; any change restarts
// the count. If the wait runs out first, the latest grab is returned with no sign that the screen
// was still changing.
ScreenPixels SettledScreen(const Display& display) {
    ScreenPixels last = display.Pixels();
    int unchanged = 0;
    WaitFor([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ScreenPixels now = display.Pixels();
        unchanged = now == last ? unchanged + 1 : 0;
        last = std::move(now);
        return unchanged >= 5;
    });
    return last;
}

ScreenPixels RepaintedScreen(const Display& display) {
    xcb_connection_t* c = display.Connection();
    const xcb_window_t cover = xcb_generate_id(c);
    // XCB reads the values in ascending order of their mask bits: back pixel 0, then
    // override-redirect 1, which keeps a window manager from framing or placing the cover.
    const std::uint32_t values[] = {0, 1u};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, cover, display.Root(), 0, 0,
                      static_cast<std::uint16_t>(display.Width()), static_cast<std::uint16_t>(display.Height()), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(c, cover);
    display.Pixels();  // a round trip: the cover is on the screen
    xcb_destroy_window(c, cover);
    return SettledScreen(display);
}

}  // namespace fensterlot::testing
