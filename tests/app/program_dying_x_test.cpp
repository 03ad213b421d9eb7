// The real program when its X server dies: idle, inspecting or filling the browser, it ends at once with exit code 1 and one German line.
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "helper/own_x_server.h"
#include "helper/qt_on_x.h"
#include "helper/server_death.h"
#include "helper/x_test_support.h"
#include "wndpeek/form1_layout.h"

namespace {

using namespace fensterlot::testing;

// The helper's windows: a top-level with a chain of nested windows inside, each one pixel smaller
// on every side. The browser asks for the chain a level at a time: thousands of round trips.
constexpr int kChain = 5000;
// Write calls the program makes once it fills the browser, about one a level of the chain: far
// more than the click on "Mehr..." costs, far fewer than the whole chain.
constexpr long kFillingWrites = 500;

class ProgramWhenTheServerDies;

// Where the program is when the server dies, and how the test brings it there.
struct Moment {
    const char* name;
    void (ProgramWhenTheServerDies::*reach)();
};

void PrintTo(const Moment& moment, std::ostream* out) { *out << moment.name; }

class ProgramWhenTheServerDies : public testing::TestWithParam<Moment> {
public:
    void SetUp() override {
        setenv("DISPLAY", server.Display().c_str(), 1);
        display.emplace();
        ASSERT_TRUE(display->Ok());
        helper.emplace(std::vector<std::string>{"--deep", std::to_string(kChain), "--geometry", "300x200+60+60"});
        top = display->OuterRect(helper->Id("top"));
        program.emplace(FENSTERLOT_PROGRAM, std::vector<std::string>{}, server.Display());
    }

    void AboutWindowShown() { ASSERT_NE(AwaitWindow("Info"), 0u) << "no About window"; }

    // OK on the About window, by its default key.
    void MainWindowShown() {
        const xcb_window_t about = AwaitWindow("Info");
        ASSERT_NE(about, 0u) << "no About window";
        const std::string key = "xdotool windowfocus --sync " + std::to_string(about) + " sleep 0.2 key Return";
        ASSERT_EQ(RunShell(key), 0) << key;
        main = AwaitWindow("Fensterlot");
        ASSERT_NE(main, 0u) << "no main window";
    }

    // A click on the start field, the pointer over the top-level's left edge (outside the chain):
    // the outline is on the screen and the particulars shown are the top-level's.
    void TopLevelInspected() {
        ASSERT_NO_FATAL_FAILURE(MainWindowShown());
        const auto [startX, startY] = ControlPoint("Label7");
        display->ClickAt(startX, startY);
        ASSERT_TRUE(WaitFor([&] { return StartFieldRed(); })) << "the click did not start inspection mode";
        const std::uint32_t edge = Pixel(top.x + top.width / 2, top.y);
        display->MovePointer(top.x, top.y + top.height / 2);
        ASSERT_TRUE(WaitFor([&] { return Pixel(top.x + top.width / 2, top.y) != edge; })) << "no outline";
    }

    // Inspecting, the pointer just moved on to a window of the chain: the details are being updated.
    void Inspecting() {
        ASSERT_NO_FATAL_FAILURE(TopLevelInspected());
        display->MovePointer(top.x + 10, top.y + 10);
        server.Freeze();
    }

    // The top-level inspected, then "Mehr...": the browser is being filled with the chain.
    void FillingTheBrowser() {
        ASSERT_NO_FATAL_FAILURE(TopLevelInspected());
        display->Click();
        ASSERT_TRUE(WaitFor([&] { return !StartFieldRed(); })) << "the click did not end inspection mode";
        const long before = program->WriteCalls();
        const auto [moreX, moreY] = ControlPoint("Command2");
        display->ClickAt(moreX, moreY);
        ASSERT_TRUE(WaitFor([&] { return program->WriteCalls() >= before + kFillingWrites || !program->Running(); }))
            << "the browser is not being filled";
        server.Freeze();
        ASSERT_TRUE(program->Running()) << "the program ended";
    }

protected:
    // The viewable top-level of the program with this caption, once there is one; 0 if none comes.
    xcb_window_t AwaitWindow(const std::string& caption) {
        xcb_window_t found = 0;
        WaitFor([&] {
            for (const xcb_window_t w : display->ChildrenTopFirst(display->Root()))
                if (display->NetWmName(w) == caption && Viewable(w)) found = w;
            return found != 0;
        });
        return found;
    }

    bool Viewable(xcb_window_t window) {
        xcb_connection_t* c = display->Connection();
        auto* attributes = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        return viewable;
    }

    // A screen point in the middle of one of the main window's controls, whatever the DPI.
    std::pair<int, int> ControlPoint(const char* name) {
        const ScreenRect inside = display->OuterRect(main);
        const auto& form = wndpeek::Form1Layout();
        const auto& control = wndpeek::Form1Control(name);
        return {inside.x + inside.width * (control.left + control.width / 2) / form.insideWidth,
                inside.y + inside.height * (control.top + control.height / 2) / form.insideHeight};
    }

    std::uint32_t Pixel(int x, int y) { return ScreenPixels::Grab(display->Connection(), x, y, 1, 1).At(x, y) & 0xFFFFFF; }

    // The start field's left end, clear of its centred text, in the inspection colour.
    bool StartFieldRed() { return Pixel(display->OuterRect(main).x + 4, ControlPoint("Label7").second) == 0xFF0000; }

    OwnXServer server;
    std::optional<Display> display;
    std::optional<TestWindows> helper;
    std::optional<ChildProgram> program;
    ScreenRect top;
    xcb_window_t main = 0;
};

TEST_P(ProgramWhenTheServerDies, ends_within_a_second_with_exit_code_1_and_one_german_line) {
    (this->*GetParam().reach)();
    if (HasFatalFailure()) return;
    ExpectEndForServerGone(*program, "fensterlot", server.Kill());
}

INSTANTIATE_TEST_SUITE_P(XServerDies, ProgramWhenTheServerDies,
                         testing::Values(Moment{"about_window_shown", &ProgramWhenTheServerDies::AboutWindowShown},
                                         Moment{"main_window_shown", &ProgramWhenTheServerDies::MainWindowShown},
                                         Moment{"inspecting", &ProgramWhenTheServerDies::Inspecting},
                                         Moment{"filling_the_browser", &ProgramWhenTheServerDies::FillingTheBrowser}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
