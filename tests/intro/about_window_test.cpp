// The About window and start-up on the fake forms: centring, OK, and how the program's life ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "forms/fake/fake_toolkit.h"
#include "intro/start.h"
#include "pictures/pictures.h"
#include "winops/sim/sim_desktop.h"

namespace {

using forms::fake::FakeForm;
using forms::fake::FakeToolkit;

// Starts the program on a fake toolkit and a simulated desktop and checks which forms are loaded,
// shown and unloaded as the user goes on. Started() runs the start-up and hands over the About
// window, form "intro"; the tests then press a key or button on it and look up the main window,
// "Form1", by name in the toolkit. Where the program's end matters, the input is posted first and
// Run() is called afterwards.
class StartUp : public testing::Test {
protected:
    FakeForm& Started() {
        intro::Start(program);
        FakeForm* about = toolkit.FindLoaded("intro");
        if (!about) ADD_FAILURE() << "no About window after start";
        return *about;
    }

    FakeToolkit toolkit;
    winops::sim::SimDesktop desktop;
    // Built from the two members above, so it has to stay below them: members are constructed in
    // this order and destroyed in reverse.
    intro::Program program{toolkit, desktop};
};

TEST_F(StartUp, start_shows_only_the_about_window_with_its_picture_and_no_icon) {
    FakeForm& about = Started();
    EXPECT_TRUE(about.IsShown());
    EXPECT_FALSE(about.ShownModal());
    EXPECT_EQ(about.Caption(), "Info");
    EXPECT_FALSE(about.Icon());
    EXPECT_EQ(about.image("Image1").CurrentPicture().pixels, pictures::AboutPicture().pixels);
    EXPECT_EQ(toolkit.LoadCount("Form1"), 0);
    EXPECT_EQ(toolkit.LoadedCount(), 1);
}

struct ScreenCase {
    const char* name;
    int width, height;  // twips
    std::optional<forms::ScreenArea> workArea;  // none: the whole screen
    friend void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }
};

class Centring : public StartUp, public testing::WithParamInterface<ScreenCase> {};

TEST_P(Centring, about_window_middle_lies_on_the_work_area_middle) {
    toolkit.screen().SetSize(GetParam().width, GetParam().height);
    if (GetParam().workArea) toolkit.screen().SetWorkArea(*GetParam().workArea);
    const forms::ScreenArea area = toolkit.screen().WorkArea();
    FakeForm& about = Started();
    // The halves are taken in floating point before the position is rounded to a whole twip.
    const double middleX = area.left + 0.5 * area.width, middleY = area.top + 0.5 * area.height;
    EXPECT_EQ(about.Left(), std::lround(middleX - 0.5 * about.Width()));
    EXPECT_EQ(about.Top(), std::lround(middleY - 0.5 * about.Height()));
    EXPECT_LE(std::abs(about.Left() + 0.5 * about.Width() - middleX), 0.5);
    EXPECT_LE(std::abs(about.Top() + 0.5 * about.Height() - middleY), 0.5);
}

INSTANTIATE_TEST_SUITE_P(
    AboutWindow, Centring,
    testing::Values(ScreenCase{"standard", 1024 * 15, 768 * 15, std::nullopt},
                    // Odd twips too: halves end in .5.
                    ScreenCase{"odd_pixels", 1281 * 15, 767 * 15, std::nullopt},
                    ScreenCase{"odd_twips", 15361, 11521, std::nullopt},
                    // A task bar along the bottom, and panels at the left and top with an odd middle.
                    ScreenCase{"bottom_task_bar", 1024 * 15, 768 * 15, forms::ScreenArea{0, 0, 1024 * 15, 728 * 15}},
                    ScreenCase{"left_and_top_panels", 1024 * 15, 768 * 15, forms::ScreenArea{721, 361, 14000, 10001}}),
    [](const auto& info) { return std::string(info.param.name); });

struct OkCase {
    const char* name;
    // Returns whether the form took the input; the test stops there if it did not.
    std::function<bool(FakeForm&)> press;
    friend void PrintTo(const OkCase& c, std::ostream* os) { *os << c.name; }
};

class OkPressed : public StartUp, public testing::WithParamInterface<OkCase> {};

TEST_P(OkPressed, main_window_is_shown_placed_bottom_right_and_the_about_window_unloaded) {
    FakeForm& about = Started();
    ASSERT_TRUE(GetParam().press(about));
    FakeForm* main = toolkit.FindLoaded("Form1");
    ASSERT_NE(main, nullptr) << "Form1 was not loaded";
    EXPECT_TRUE(main->IsShown());
    EXPECT_FALSE(main->ShownModal());
    EXPECT_EQ(main->Left() + main->Width(), toolkit.screen().Width());
    EXPECT_EQ(main->Top() + main->Height(), toolkit.screen().Height());
    // Reads the form after its unload, so the test relies on the fake form object outliving it.
    EXPECT_FALSE(about.IsLoaded());
    EXPECT_EQ(toolkit.LoadedCount(), 1);
    EXPECT_EQ(toolkit.LoadCount("Form1"), 1);
    EXPECT_EQ(toolkit.LoadCount("intro"), 1) << "the About window does not come back";
}

INSTANTIATE_TEST_SUITE_P(
    AboutWindow, OkPressed,
    testing::Values(OkCase{"click", [](FakeForm& f) { return f.button("OK").Click(); }},
                    OkCase{"enter", [](FakeForm& f) { return f.PressEnter(); }},
                    OkCase{"escape", [](FakeForm& f) { return f.PressEscape(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartUp, main_window_is_on_screen_before_the_about_window_goes) {
    FakeForm& about = Started();
    // Drops what the start recorded, so the search below sees the changes from Enter onwards.
    toolkit.ClearChanges();
    ASSERT_TRUE(about.PressEnter());
    const auto texts = toolkit.ChangeTexts();
    // Finds the first change that begins with the prefix, or texts.end() if there is none.
    auto first = [&](const std::string& prefix) {
        return std::find_if(texts.begin(), texts.end(), [&](const std::string& t) { return t.rfind(prefix, 0) == 0; });
    };
    const auto show = first("Form1.Show"), unload = first("intro.Unload");
    ASSERT_NE(show, texts.end()) << "Form1 was not shown";
    ASSERT_NE(unload, texts.end()) << "intro was not unloaded";
    // Iterators into one vector compare by position. The checks for end() must come first: without
    // them a missing unload would count as later than the show and pass.
    EXPECT_LT(show, unload);
}

TEST_F(StartUp, main_window_carries_the_program_icon) {
    ASSERT_TRUE(Started().PressEnter());
    FakeForm* main = toolkit.FindLoaded("Form1");
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(main->Icon());
    EXPECT_EQ(main->Icon()->pixels, pictures::ProgramIcon().pixels);
}

TEST_F(StartUp, closing_the_about_window_otherwise_leaves_no_window_and_never_loads_the_main_window) {
    FakeForm& about = Started();
    // Posted ahead of Run(), which has to return by itself once the window has gone.
    toolkit.Post([&] { about.CloseFromWindowSystem(); });
    EXPECT_EQ(toolkit.Run(), 0);
    EXPECT_EQ(toolkit.LoadedCount(), 0);
    EXPECT_EQ(toolkit.LoadCount("Form1"), 0);
}

TEST_F(StartUp, program_runs_until_the_main_window_is_unloaded_then_ends_with_0) {
    FakeForm& about = Started();
    toolkit.Post([&] { about.PressEnter(); });
    bool closed = false;
    // Has to be posted after the Enter above, since Form1 is loaded by that press. The result is
    // kept in a variable and checked after Run(); it stays false if Form1 is missing or does not
    // take Esc.
    toolkit.Post([&] {
        // Esc in the idle main window presses "Schließen".
        FakeForm* main = toolkit.FindLoaded("Form1");
        closed = main && main->PressEscape();
    });
    EXPECT_EQ(toolkit.Run(), 0);
    EXPECT_TRUE(closed);
    EXPECT_EQ(toolkit.LoadedCount(), 0);
}

}  // namespace
