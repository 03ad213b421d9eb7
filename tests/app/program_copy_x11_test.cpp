// The real program's Ctrl+C: what another client pastes from its main window and its browser is what fensterlot-info prints.
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "helper/own_x_server.h"
#include "helper/qt_on_x.h"
#include "helper/test_windows.h"
#include "wndpeek/form1_layout.h"

namespace {

using namespace fensterlot::testing;

class ProgramCopies : public testing::Test {
protected:
    void SetUp() override {
        const char* name = std::getenv("DISPLAY");
        ASSERT_TRUE(name != nullptr && display.Ok()) << "no X server; run under scripts/with-x";
        displayName = name;
        const char* wm = std::getenv("FENSTERLOT_TEST_WM");
        withWm = wm != nullptr && *wm != '\0';
        ASSERT_TRUE(WaitForWindowManager()) << "the window manager never came up";
        helper.emplace(std::vector<std::string>{"--title", "Testfenster <b>fett</b>\tEnde", "--children", "2",
                                                "--geometry", "300x200+60+60"});
        program.emplace(FENSTERLOT_PROGRAM, std::vector<std::string>{}, displayName);
    }

    // The viewable window with this caption, a child of the root or of a window manager's frame there.
    xcb_window_t AwaitWindow(const std::string& caption) {
        xcb_window_t found = 0;
        WaitFor([&] {
            for (const xcb_window_t w : display.ChildrenTopFirst(display.Root())) {
                std::vector<xcb_window_t> candidates{w};
                if (withWm)
                    for (const xcb_window_t inner : display.ChildrenTopFirst(w)) candidates.push_back(inner);
                for (const xcb_window_t c : candidates)
                    if (display.NetWmName(c) == caption && display.OuterRect(c).width > 0 && Viewable(c)) found = c;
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

    // Keys typed into a window of the program, as xdotool types them for a user.
    void Keys(xcb_window_t window, const std::string& keys) {
        const std::string focus = withWm ? "xdotool windowactivate --sync " : "xdotool windowfocus --sync ";
        ASSERT_EQ(std::system((focus + std::to_string(window) + " sleep 0.2 key " + keys).c_str()), 0);
    }

    // A screen point in the middle of one of the main window's controls, whatever the DPI.
    std::pair<int, int> ControlPoint(xcb_window_t main, const char* name) {
        const ScreenRect inside = display.OuterRect(main);
        const auto& form = wndpeek::Form1Layout();
        const auto& control = wndpeek::Form1Control(name);
        return {inside.x + inside.width * (control.left + control.width / 2) / form.insideWidth,
                inside.y + inside.height * (control.top + control.height / 2) / form.insideHeight};
    }

    std::uint32_t Pixel(int x, int y) { return ScreenPixels::Grab(display.Connection(), x, y, 1, 1).At(x, y) & 0xFFFFFF; }

    // What a program run to its end printed; empty with the exit code -1 if it did not end.
    static ChildProgram::End Run(const std::string& path, const std::vector<std::string>& arguments,
                                 const std::string& on) {
        ChildProgram child(path, arguments, on);
        return child.WaitForEnd(std::chrono::seconds(20)).value_or(ChildProgram::End{});
    }

    // The CLIPBOARD as another client pastes it, once it holds `expected` (at most 20 s): what it
    // held last otherwise.
    std::string PastedOnceItIs(const std::string& expected) {
        std::string pasted;
        WaitFor([&] {
            pasted = Run(FENSTERLOT_SELECTION, {}, displayName).out;
            return pasted == expected;
        });
        return pasted;
    }

    Display display;
    std::string displayName;
    bool withWm = false;
    std::optional<TestWindows> helper;
    std::optional<ChildProgram> program;
};

TEST_F(ProgramCopies, ctrl_c_in_the_main_window_and_in_the_browser_copies_what_fensterlot_info_prints) {
    const xcb_window_t about = AwaitWindow("Info");
    ASSERT_NE(about, 0u) << "no About window";
    ASSERT_NO_FATAL_FAILURE(Keys(about, "Return"));
    const xcb_window_t main = AwaitWindow("Fensterlot");
    ASSERT_NE(main, 0u) << "no main window";
    ASSERT_TRUE(WaitFor([&] {
        const ScreenRect frame = display.OuterRect(display.TopLevel(main));
        return frame.width > 0 && std::abs(frame.x + frame.width - display.Width()) <= 1 &&
               std::abs(frame.y + frame.height - display.Height()) <= 1;
    })) << "the main window never reached the corner";

    // Inspect the helper's top-level window: its outline shows, and a release ends it.
    const xcb_window_t top = helper->Id("top");
    const ScreenRect topRect = display.OuterRect(top);
    const std::pair<int, int> start = ControlPoint(main, "Label7");
    const int startY = start.second;
    display.ClickAt(start.first, startY);
    ASSERT_TRUE(WaitFor([&] { return Pixel(display.OuterRect(main).x + 4, startY) == 0xFF0000; }))
        << "the click did not start inspection mode";
    const std::uint32_t edge = Pixel(topRect.x + topRect.width / 2, topRect.y);
    display.MovePointer(topRect.x + 1, topRect.y + topRect.height / 2);
    ASSERT_TRUE(WaitFor([&] { return Pixel(topRect.x + topRect.width / 2, topRect.y) != edge; })) << "no outline";
    display.Click();
    ASSERT_TRUE(WaitFor([&] { return Pixel(display.OuterRect(main).x + 4, startY) == 0x00FF00; }))
        << "the release did not end inspection mode";

    const ChildProgram::End details = Run(FENSTERLOT_INFO, {"window", std::to_string(top)}, displayName);
    ASSERT_EQ(details.exitCode, 0) << details.err;
    ASSERT_NE(details.out.find("Testfenster <b>fett</b>\\tEnde"), std::string::npos) << details.out;
    ASSERT_NO_FATAL_FAILURE(Keys(main, "ctrl+c"));
    EXPECT_EQ(PastedOnceItIs(details.out), details.out);

    // "Mehr...", then Home (the top line) and Ctrl+C in the browser.
    const auto [moreX, moreY] = ControlPoint(main, "Command2");
    display.ClickAt(moreX, moreY);
    const xcb_window_t browser = AwaitWindow("Info über alle Tochterfenster");
    ASSERT_NE(browser, 0u) << "no browser";
    const ChildProgram::End tree = Run(FENSTERLOT_INFO, {"tree", std::to_string(top)}, displayName);
    ASSERT_EQ(tree.exitCode, 0) << tree.err;
    ASSERT_NO_FATAL_FAILURE(Keys(browser, "Home ctrl+c"));
    EXPECT_EQ(PastedOnceItIs(tree.out), tree.out);

    // Still served once the browser has gone, for as long as the program runs.
    ASSERT_NO_FATAL_FAILURE(Keys(browser, "Tab space"));  // "Schließen"
    ASSERT_TRUE(WaitFor([&] { return !Viewable(browser); })) << "the browser stayed";
    EXPECT_EQ(Run(FENSTERLOT_SELECTION, {}, displayName).out, tree.out);
}

}  // namespace
