// The real program inspecting while windows beneath the pointer come and go a thousand times a second: once inspection has ended and those windows have gone, no pixel outside its main window differs from the screen repainted afresh.
#include <gtest/gtest.h>

#include <signal.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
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
using namespace std::chrono_literals;

// How long the pointer goes over the churning windows; the churn stops by itself after twice as
// long, should the test not end it.
constexpr auto pointerTime = 8s;
constexpr const char* churnPlan = "16,1000,7";

class ProgramUnderChurn : public testing::Test {
protected:
    void SetUp() override {
        const char* name = std::getenv("DISPLAY");
        ASSERT_TRUE(name != nullptr && display.Ok()) << "no X server; run under scripts/with-x";
        const char* wm = std::getenv("FENSTERLOT_TEST_WM");
        withWm = wm != nullptr && *wm != '\0';
        ASSERT_TRUE(WaitForWindowManager()) << "the window manager never came up";
        ASSERT_TRUE(WaitForCompositor()) << "the compositing manager never came up";
        program.emplace(FENSTERLOT_PROGRAM, std::vector<std::string>{}, name);
    }

    // The About window answered, the main window in the bottom-right corner, inspection mode on.
    void StartInspecting() {
        const xcb_window_t about = AwaitWindow("Info");
        ASSERT_NE(about, 0u) << "no About window";
        const std::string focus = (withWm ? "xdotool windowactivate --sync " : "xdotool windowfocus --sync ") +
                                  std::to_string(about) + " sleep 0.2 key Return";
        ASSERT_EQ(std::system(focus.c_str()), 0);
        main = AwaitWindow("Fensterlot");
        ASSERT_NE(main, 0u) << "no main window";
        ASSERT_TRUE(WaitFor([&] {
            const ScreenRect frame = MainFrame();
            return frame.width > 0 && std::abs(frame.x + frame.width - display.Width()) <= 1 &&
                   std::abs(frame.y + frame.height - display.Height()) <= 1;
        })) << "the main window never reached the corner";
        const auto [startX, startY] = ControlPoint("Label7");
        display.ClickAt(startX, startY);
        ASSERT_TRUE(WaitFor([&] { return StartFieldRed(); })) << "the click did not start inspection mode";
        mainFrame = MainFrame();
    }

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

    struct Attributes {
        bool viewable = false;
        bool overrideRedirect = false;
    };
    Attributes AttributesOf(xcb_window_t window) {
        xcb_connection_t* c = display.Connection();
        auto* reply = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
        Attributes attributes;
        if (reply) attributes = {reply->map_state == XCB_MAP_STATE_VIEWABLE, reply->override_redirect != 0};
        std::free(reply);
        return attributes;
    }
    bool Viewable(xcb_window_t window) { return AttributesOf(window).viewable; }

    // The client range of a window id that the server handed out (setup: resource-id-mask).
    std::uint32_t Client(xcb_window_t window) const {
        return window & ~xcb_get_setup(display.Connection())->resource_id_mask;
    }

    // Whether an outline stands on the root over the churning region or next to it: a viewable
    // override-redirect window neither of the churn's nor of the test's own. A window manager may
    // keep such windows of its own off the screen.
    bool ProgramShowsOutline() {
        const std::uint32_t ours = Client(xcb_generate_id(display.Connection()));
        const int margin = 40;
        for (const xcb_window_t w : display.ChildrenTopFirst(display.Root())) {
            if (Client(w) == churnClient || Client(w) == ours) continue;
            const Attributes attributes = AttributesOf(w);
            if (!attributes.viewable || !attributes.overrideRedirect) continue;
            const ScreenRect r = display.OuterRect(w);
            if (r.x < region.x + region.width + margin && r.x + r.width > region.x - margin &&
                r.y < region.y + region.height + margin && r.y + r.height > region.y - margin)
                return true;
        }
        return false;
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
            std::this_thread::sleep_for(20ms);
            ScreenPixels now = display.Pixels();
            unchanged = now == last ? unchanged + 1 : 0;
            last = std::move(now);
            return unchanged >= 5;
        });
        return last;
    }

    Display display;
    bool withWm = false;
    std::optional<ChildProgram> program;
    std::optional<TestWindows> helper;
    std::optional<ChildProgram> churn;
    std::uint32_t churnClient = 0;
    xcb_window_t main = 0;
    ScreenRect mainFrame;
    ScreenRect region;  // the helper's top-level, where the churn's windows come and go
};

TEST_F(ProgramUnderChurn, leaves_no_pixel_changed_once_the_windows_have_gone) {
    ASSERT_NO_FATAL_FAILURE(StartInspecting());
    // The helper's window stays; the churn's come and go over it, children of it and above it.
    helper.emplace(std::vector<std::string>{"--geometry", "400x300+60+60"});
    const xcb_window_t backdrop = helper->Id("top");
    region = display.OuterRect(backdrop);
    ASSERT_GT(region.width, 0);
    churn.emplace(FENSTERLOT_CHURN, std::vector<std::string>{std::to_string(backdrop), churnPlan}, std::getenv("DISPLAY"));
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<xcb_window_t> children = display.ChildrenTopFirst(backdrop);
        if (!children.empty()) churnClient = Client(children.front());
        return !children.empty();
    })) << "the churn never began";

    // The pointer all over the region, as fast as the server takes it, in the same path each run.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> across(0, region.width - 1), down(0, region.height - 1);
    const auto until = Clock::now() + pointerTime;
    long moves = 0;
    while (Clock::now() < until) {
        display.MovePointer(region.x + across(random), region.y + down(random));
        ++moves;
        std::this_thread::sleep_for(2ms);
    }
    // Come to rest in the middle, where one window or another is always outlined.
    int nudge = 0;
    ASSERT_TRUE(WaitFor([&] {
        display.MovePointer(region.x + region.width / 2 + nudge, region.y + region.height / 2);
        nudge = 1 - nudge;
        std::this_thread::sleep_for(10ms);
        return ProgramShowsOutline();
    })) << "no outline after " << moves << " moves";
    ASSERT_TRUE(StartFieldRed()) << "inspection mode ended before the release";

    display.Click();
    ASSERT_TRUE(WaitFor([&] { return !StartFieldRed(); })) << "the release did not end inspection mode";
    ASSERT_TRUE(WaitFor([&] { return !ProgramShowsOutline(); })) << "an outline stays after inspection mode";
    // The churn ends, and the server takes its windows away.
    churn->Signal(SIGTERM);
    const auto churnEnd = churn->WaitForEnd(10s);
    ASSERT_TRUE(churnEnd) << "the churn still runs";
    EXPECT_EQ(churnEnd->exitCode, 0) << churnEnd->err;
    ASSERT_TRUE(WaitFor([&] { return display.ChildrenTopFirst(backdrop).empty(); })) << "the churn's windows stay";
    ASSERT_TRUE(program->Running()) << "the program ended under the churn";

    const ScreenPixels shown = SettledScreen();
    const ScreenPixels repainted = RepaintedScreen();
    std::size_t changed = 0;
    for (const auto& point : shown.DifferencesFrom(repainted)) changed += mainFrame.Contains(point.x, point.y) ? 0 : 1;
    EXPECT_EQ(changed, 0u) << "after " << moves << " pointer moves and " << churnEnd->err;
}

}  // namespace
