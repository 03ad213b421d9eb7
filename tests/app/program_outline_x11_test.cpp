// The real program ended while it outlines a window, by closing its main window or by a signal: no outline stays on the screen.
#include <gtest/gtest.h>

#include <signal.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "helper/own_x_server.h"
#include "helper/qt_on_x.h"
#include "helper/test_windows.h"
#include "wndpeek/form1_layout.h"

namespace {

using namespace fensterlot::testing;

class ProgramEndsWhileOutlining;

// How the program is ended while the outline is on the screen.
struct Ending {
    const char* name;
    void (ProgramEndsWhileOutlining::*end)();
};

void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

class ProgramEndsWhileOutlining : public testing::TestWithParam<Ending> {
public:
    void SetUp() override {
        const char* name = std::getenv("DISPLAY");
        ASSERT_TRUE(name != nullptr && display.Ok()) << "no X server; run under scripts/with-x";
        const char* wm = std::getenv("FENSTERLOT_TEST_WM");
        withWm = wm != nullptr && *wm != '\0';
        ASSERT_TRUE(WaitForWindowManager()) << "the window manager never came up";
        ASSERT_TRUE(WaitForCompositor()) << "the compositing manager never came up";
        helper.emplace(std::vector<std::string>{"--geometry", "300x200+60+60"});
        top = display.OuterRect(helper->Id("top"));
        program.emplace(FENSTERLOT_PROGRAM, std::vector<std::string>{}, name);
    }

    // The main window in the bottom-right corner, inspection mode on, the helper's top-level outlined.
    void Outline() {
        const xcb_window_t about = AwaitWindow("Info");
        ASSERT_NE(about, 0u) << "no About window";
        const std::string focus = (withWm ? "xdotool windowactivate --sync " : "xdotool windowfocus --sync ") +
                                  std::to_string(about) + " sleep 0.2 key Return";
        ASSERT_EQ(std::system(focus.c_str()), 0);
        main = AwaitWindow("Fensterlot");
        ASSERT_NE(main, 0u) << "no main window";
        // A window manager may still be placing it.
        ASSERT_TRUE(WaitFor([&] {
            const ScreenRect frame = MainFrame();
            return frame.width > 0 && std::abs(frame.x + frame.width - display.Width()) <= 1 &&
                   std::abs(frame.y + frame.height - display.Height()) <= 1;
        })) << "the main window never reached the corner";
        const auto [startX, startY] = ControlPoint("Label7");
        display.ClickAt(startX, startY);
        ASSERT_TRUE(WaitFor([&] { return StartFieldRed(); })) << "the click did not start inspection mode";
        mainFrame = MainFrame();
        before = display.Pixels();
        const std::uint32_t edge = Pixel(top.x + top.width / 2, top.y);
        display.MovePointer(top.x, top.y + top.height / 2);
        ASSERT_TRUE(WaitFor([&] { return Pixel(top.x + top.width / 2, top.y) != edge; })) << "no outline";
    }

    // As a window manager's close button asks it: WM_DELETE_WINDOW to the main window.
    void CloseMainWindow() {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = main;
        event.type = Atom("WM_PROTOCOLS");
        event.data.data32[0] = Atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(display.Connection(), 0, main, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        xcb_flush(display.Connection());
    }
    void Terminate() { program->Signal(SIGTERM); }
    void Kill() { program->Signal(SIGKILL); }

protected:
    // The viewable program window with this caption, a child of the root or of a window manager's
    // frame there, once there is one; 0 if none comes.
    xcb_window_t AwaitWindow(const std::string& caption) {
        xcb_window_t found = 0;
        WaitFor([&] {
            for (const xcb_window_t w : display.ChildrenTopFirst(display.Root())) {
                std::vector<xcb_window_t> candidates{w};
                if (withWm)
                    for (const xcb_window_t inner : display.ChildrenTopFirst(w)) candidates.push_back(inner);
                for (const xcb_window_t c : candidates)
                    if (display.NetWmName(c) == caption && Viewable(c)) found = c;
            }
            return found != 0;
        });
        return found;
    }

    bool Viewable(xcb_window_t window) {
        xcb_connection_t* c = display.Connection();
        auto* attributes = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        return viewable;
    }

    xcb_atom_t Atom(const char* name) {
        xcb_connection_t* c = display.Connection();
        auto* reply = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return atom;
    }

    ScreenRect MainFrame() { return display.OuterRect(display.TopLevel(main)); }

    // A screen point in the middle of one of the main window's controls, whatever the DPI.
    std::pair<int, int> ControlPoint(const char* name) {
        const ScreenRect inside = display.OuterRect(main);
        const auto& form = wndpeek::Form1Layout();
        const auto& control = wndpeek::Form1Control(name);
        return {inside.x + inside.width * (control.left + control.width / 2) / form.insideWidth,
                inside.y + inside.height * (control.top + control.height / 2) / form.insideHeight};
    }

    std::uint32_t Pixel(int x, int y) { return ScreenPixels::Grab(display.Connection(), x, y, 1, 1).At(x, y) & 0xFFFFFF; }

    // The start field's left end, clear of its centred text, in the inspection colour.
    bool StartFieldRed() { return Pixel(display.OuterRect(main).x + 4, ControlPoint("Label7").second) == 0xFF0000; }

    // The pixels outside where the main window was that differ from `reference`.
    std::vector<ScreenPixels::Point> ChangedOutsideMainWindow(const ScreenPixels& reference) {
        std::vector<ScreenPixels::Point> changed;
        for (const auto& point : display.Pixels().DifferencesFrom(reference))
            if (!mainFrame.Contains(point.x, point.y)) changed.push_back(point);
        return changed;
    }

    // The screen as every window paints it afresh: a window covers the whole screen for a moment,
    // and all beneath repaint what it exposes when it goes; taken once it has stayed the same a while.
    ScreenPixels RepaintedScreen() {
        xcb_connection_t* c = display.Connection();
        const xcb_window_t cover = xcb_generate_id(c);
        const std::uint32_t values[] = {0, 1u};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, cover, display.Root(), 0, 0,
                          static_cast<std::uint16_t>(display.Width()), static_cast<std::uint16_t>(display.Height()), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(c, cover);
        display.Pixels();  // a round trip: the cover is on the screen
        xcb_destroy_window(c, cover);
        return SettledScreen();
    }

    // The screen once it has stayed the same for a while.
    ScreenPixels SettledScreen() {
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

    Display display;
    bool withWm = false;
    std::optional<TestWindows> helper;
    std::optional<ChildProgram> program;
    ScreenRect top;
    xcb_window_t main = 0;
    ScreenRect mainFrame;
    ScreenPixels before;
};

TEST_P(ProgramEndsWhileOutlining, leaves_no_pixel_changed_outside_its_main_window) {
    ASSERT_NO_FATAL_FAILURE(Outline());
    ASSERT_FALSE(ChangedOutsideMainWindow(before).empty()) << "the outline does not show";
    (this->*GetParam().end)();
    ASSERT_TRUE(program->WaitForEnd(std::chrono::seconds(10))) << "the program still runs";
    // What lay beneath repaints itself a moment later. A window manager gives the focus to another
    // window, whose frame changes its look: there the screen as repainted tells what it should show.
    if (!withWm) {
        WaitFor([&] { return ChangedOutsideMainWindow(before).empty(); }, std::chrono::seconds(5));
        EXPECT_EQ(ChangedOutsideMainWindow(before).size(), 0u);
    }
    const ScreenPixels shown = SettledScreen();
    const ScreenPixels repainted = RepaintedScreen();
    std::size_t changed = 0;
    for (const auto& point : shown.DifferencesFrom(repainted)) changed += mainFrame.Contains(point.x, point.y) ? 0 : 1;
    EXPECT_EQ(changed, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Program, ProgramEndsWhileOutlining,
    testing::Values(Ending{"main_window_closed", &ProgramEndsWhileOutlining::CloseMainWindow},
                    Ending{"sigterm", &ProgramEndsWhileOutlining::Terminate},
                    Ending{"sigkill", &ProgramEndsWhileOutlining::Kill}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
