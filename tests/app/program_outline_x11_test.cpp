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
#include <vector>

#include "helper/x_test_support.h"
#include "program_on_x.h"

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
        ASSERT_TRUE(std::getenv("DISPLAY") != nullptr && display.Ok()) << "no X server; run under scripts/with-x";
        ASSERT_TRUE(WaitForWindowManager()) << "the window manager never came up";
        ASSERT_TRUE(WaitForCompositor()) << "the compositing manager never came up";
        helper.emplace(std::vector<std::string>{"--geometry", "300x200+60+60"});
        top = display.OuterRect(helper->Id("top"));
        program.emplace(display);
    }

    // The main window in the bottom-right corner, inspection mode on, the helper's top-level outlined.
    void Outline() {
        ASSERT_TRUE(program->OpenMainWindow());
        ASSERT_TRUE(program->StartInspection());
        mainFrame = program->MainFrame();
        before = display.Pixels();
        const std::uint32_t edge = Pixel(display, top.x + top.width / 2, top.y);
        display.MovePointer(top.x, top.y + top.height / 2);
        ASSERT_TRUE(WaitFor([&] { return Pixel(display, top.x + top.width / 2, top.y) != edge; })) << "no outline";
    }

    // As a window manager's close button asks it: WM_DELETE_WINDOW to the main window.
    void CloseMainWindow() {
        const xcb_window_t main = program->MainWindow();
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
    void Terminate() { program->process().Signal(SIGTERM); }
    void Kill() { program->process().Signal(SIGKILL); }

protected:
    xcb_atom_t Atom(const char* name) const { return display.Atom(name); }

    // The pixels outside where the main window was that differ from `reference`.
    std::vector<ScreenPixels::Point> ChangedOutsideMainWindow(const ScreenPixels& reference) {
        std::vector<ScreenPixels::Point> changed;
        for (const auto& point : display.Pixels().DifferencesFrom(reference))
            if (!mainFrame.Contains(point.x, point.y)) changed.push_back(point);
        return changed;
    }

    Display display;
    std::optional<TestWindows> helper;
    std::optional<ProgramOnX> program;
    ScreenRect top;
    ScreenRect mainFrame;
    ScreenPixels before;
};

TEST_P(ProgramEndsWhileOutlining, leaves_no_pixel_changed_outside_its_main_window) {
    ASSERT_NO_FATAL_FAILURE(Outline());
    ASSERT_FALSE(ChangedOutsideMainWindow(before).empty()) << "the outline does not show";
    (this->*GetParam().end)();
    ASSERT_TRUE(program->process().WaitForEnd(std::chrono::seconds(10))) << "the program still runs";
    // What lay beneath repaints itself a moment later. A window manager gives the focus to another
    // window, whose frame changes its look: there the screen as repainted tells what it should show.
    if (!program->WithWindowManager()) {
        WaitFor([&] { return ChangedOutsideMainWindow(before).empty(); }, std::chrono::seconds(5));
        EXPECT_EQ(ChangedOutsideMainWindow(before).size(), 0u);
    }
    const ScreenPixels shown = SettledScreen(display);
    const ScreenPixels repainted = RepaintedScreen(display);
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
