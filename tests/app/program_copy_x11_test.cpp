// The real program's Ctrl+C: what another client pastes from its main window and its browser is what fensterlot-info prints.
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "helper/x_test_support.h"
#include "program_on_x.h"

namespace {

using namespace fensterlot::testing;

class ProgramCopies : public testing::Test {
protected:
    void SetUp() override {
        const char* name = std::getenv("DISPLAY");
        ASSERT_TRUE(name != nullptr && display.Ok()) << "no X server; run under scripts/with-x";
        displayName = name;
        ASSERT_TRUE(WaitForWindowManager()) << "the window manager never came up";
        helper.emplace(std::vector<std::string>{"--title", "Testfenster <b>fett</b>\tEnde", "--children", "2",
                                                "--geometry", "300x200+60+60"});
        program.emplace(display);
    }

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
    std::optional<TestWindows> helper;
    std::optional<ProgramOnX> program;
};

TEST_F(ProgramCopies, ctrl_c_in_the_main_window_and_in_the_browser_copies_what_fensterlot_info_prints) {
    ASSERT_TRUE(program->OpenMainWindow());
    const xcb_window_t main = program->MainWindow();

    // Inspect the helper's top-level window: its outline shows, and a release ends it.
    const xcb_window_t top = helper->Id("top");
    const ScreenRect topRect = display.OuterRect(top);
    ASSERT_TRUE(program->StartInspection());
    const std::uint32_t edge = Pixel(display, topRect.x + topRect.width / 2, topRect.y);
    display.MovePointer(topRect.x + 1, topRect.y + topRect.height / 2);
    ASSERT_TRUE(WaitFor([&] { return Pixel(display, topRect.x + topRect.width / 2, topRect.y) != edge; }))
        << "no outline";
    display.Click();
    ASSERT_TRUE(WaitFor([&] { return program->StartFieldGreen(); })) << "the release did not end inspection mode";

    const ChildProgram::End details = Run(FENSTERLOT_INFO, {"window", std::to_string(top)}, displayName);
    ASSERT_EQ(details.exitCode, 0) << details.err;
    ASSERT_NE(details.out.find("Testfenster <b>fett</b>\\tEnde"), std::string::npos) << details.out;
    ASSERT_TRUE(program->TypeKeys(main, "ctrl+c"));
    EXPECT_EQ(PastedOnceItIs(details.out), details.out);

    // "Mehr...", then Home (the top line) and Ctrl+C in the browser.
    const auto [moreX, moreY] = program->ControlPoint("Command2");
    display.ClickAt(moreX, moreY);
    const xcb_window_t browser = program->AwaitWindow("Info über alle Tochterfenster");
    ASSERT_NE(browser, 0u) << "no browser";
    const ChildProgram::End tree = Run(FENSTERLOT_INFO, {"tree", std::to_string(top)}, displayName);
    ASSERT_EQ(tree.exitCode, 0) << tree.err;
    ASSERT_TRUE(program->TypeKeys(browser, "Home ctrl+c"));
    EXPECT_EQ(PastedOnceItIs(tree.out), tree.out);

    // Still served once the browser has gone, for as long as the program runs.
    ASSERT_TRUE(program->TypeKeys(browser, "Tab space"));  // "Schließen"
    ASSERT_TRUE(WaitFor([&] { return !program->Viewable(browser); })) << "the browser stayed";
    EXPECT_EQ(Run(FENSTERLOT_SELECTION, {}, displayName).out, tree.out);
}

}  // namespace
