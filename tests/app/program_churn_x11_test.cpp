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
#include <vector>

#include "helper/x_test_support.h"
#include "program_on_x.h"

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
        ASSERT_TRUE(std::getenv("DISPLAY") != nullptr && display.Ok()) << "no X server; run under scripts/with-x";
        ASSERT_TRUE(WaitForWindowManager()) << "the window manager never came up";
        ASSERT_TRUE(WaitForCompositor()) << "the compositing manager never came up";
        program.emplace(display);
    }

    // The About window answered, the main window in the bottom-right corner, inspection mode on.
    void StartInspecting() {
        ASSERT_TRUE(program->OpenMainWindow());
        ASSERT_TRUE(program->StartInspection());
        mainFrame = program->MainFrame();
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

    Display display;
    std::optional<ProgramOnX> program;
    std::optional<TestWindows> helper;
    std::optional<ChildProgram> churn;
    std::uint32_t churnClient = 0;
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
    ASSERT_TRUE(program->StartFieldRed()) << "inspection mode ended before the release";

    display.Click();
    ASSERT_TRUE(WaitFor([&] { return !program->StartFieldRed(); })) << "the release did not end inspection mode";
    ASSERT_TRUE(WaitFor([&] { return !ProgramShowsOutline(); })) << "an outline stays after inspection mode";
    // The churn ends, and the server takes its windows away.
    churn->Signal(SIGTERM);
    const auto churnEnd = churn->WaitForEnd(10s);
    ASSERT_TRUE(churnEnd) << "the churn still runs";
    EXPECT_EQ(churnEnd->exitCode, 0) << churnEnd->err;
    ASSERT_TRUE(WaitFor([&] { return display.ChildrenTopFirst(backdrop).empty(); })) << "the churn's windows stay";
    ASSERT_TRUE(program->process().Running()) << "the program ended under the churn";

    const ScreenPixels shown = SettledScreen(display);
    const ScreenPixels repainted = RepaintedScreen(display);
    std::size_t changed = 0;
    for (const auto& point : shown.DifferencesFrom(repainted)) changed += mainFrame.Contains(point.x, point.y) ? 0 : 1;
    EXPECT_EQ(changed, 0u) << "after " << moves << " pointer moves and " << churnEnd->err;
}

}  // namespace
