// The Mehr request: the browser loaded, filled from a handle text, expanded and shown modally.
#include "wndpeek/overview_request.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "forms/fake/fake_toolkit.h"
#include "winops/handle_text.h"
#include "winops/sim/sim_desktop.h"

namespace wndpeek {
namespace {

using forms::fake::FakeForm;
using winops::Hwnd;
using winops::sim::WindowFacts;

// Runs RequestChildWindowOverview against a simulated desktop and a fake toolkit, and checks what
// the user would have seen. The constructor builds a chain of three windows and sets two hooks:
// one notes the mouse pointer at each desktop query, the other copies the state of the modal form
// into the fixture before it clicks the form away. The tests make the request and then judge those
// copies, not the form itself. The hooks must be in place before the first request, as the whole
// show happens inside that call.
class OverviewRequestTest : public ::testing::Test {
protected:
    OverviewRequestTest() {
        WindowFacts facts;
        facts.className = "Top";
        // No text is set, which is why the expected line for this window reads "Caption:(none)".
        top = desktop.AddWindow(0, facts);
        facts.className = "Child";
        child = desktop.AddWindow(top, facts);
        facts.className = "Grandchild";
        desktop.AddWindow(child, facts);
        // The modal show: note what the user sees, then close with "Schließen".
        toolkit.OnModalShow([this](FakeForm& form) {
            ++modalShows;
            shownPointer = toolkit.screen().MousePointer();
            shownCaption = form.Caption();
            shownAt = {form.Left(), form.Top()};
            // Emptied at each show; otherwise a second request would leave six lines here instead
            // of three and could not equal the first.
            shownLines.clear();
            shownExpanded.clear();
            for (const auto& item : form.outline("list1").Items()) {
                shownLines.push_back(item.text);
                shownExpanded.push_back(item.expanded);
                // Accumulates over all shows and stays true for an empty list, so it proves
                // something only together with a check of the line count.
                allExpanded = allExpanded && item.expanded;
            }
            EXPECT_TRUE(form.button("Command2").Click());
        });
        // The tree walk: the pointer shown meanwhile.
        desktop.onQuery = [this](std::string_view, Hwnd) {
            pointersDuringWalk.push_back(toolkit.screen().MousePointer());
        };
    }

    winops::sim::SimDesktop desktop{640, 480};
    forms::fake::FakeToolkit toolkit;
    // Declared after the desktop and the toolkit, so the slot is destroyed before the two objects
    // its browser is built from.
    forms::FormSlot<more::Browser> Form2{[this] { return std::make_unique<more::Browser>(toolkit, desktop); }};
    Hwnd top = 0;
    Hwnd child = 0;

    // Starts on a value the tests do not expect, as does shownAt, so a show that never happened
    // cannot pass for a good one.
    forms::Pointer shownPointer = forms::Pointer::Hourglass;
    std::string shownCaption;
    std::pair<int, int> shownAt{-1, -1};
    std::vector<std::string> shownLines;
    std::vector<bool> shownExpanded;
    bool allExpanded = true;
    std::vector<forms::Pointer> pointersDuringWalk;
    int modalShows = 0;
};

TEST_F(OverviewRequestTest, the_browser_is_shown_filled_and_expanded_with_the_hourglass_only_while_it_is_built) {
    RequestChildWindowOverview(toolkit.screen(), Form2, winops::HandleText(top));
    EXPECT_EQ(modalShows, 1);
    EXPECT_EQ(shownCaption, "Info über alle Tochterfenster");
    EXPECT_EQ(shownAt, (std::pair<int, int>{0, 0}));
    // Top, Child and Grandchild give one line each; the test stops here on another count, because
    // the next line indexes the list.
    ASSERT_EQ(shownLines.size(), 3u);
    EXPECT_EQ(shownLines[0], "Classname:Top/Caption:(none)/HWND:" + winops::HandleText(top));
    EXPECT_TRUE(allExpanded);
    EXPECT_EQ(shownPointer, forms::Pointer::Default);
    // With no recorded query the loop below would pass without checking anything.
    ASSERT_FALSE(pointersDuringWalk.empty());
    for (forms::Pointer p : pointersDuringWalk) EXPECT_EQ(p, forms::Pointer::Hourglass);
    EXPECT_EQ(toolkit.screen().PointerHistory(),
              (std::vector<forms::Pointer>{forms::Pointer::Hourglass, forms::Pointer::Default}));
}

TEST_F(OverviewRequestTest, two_requests_build_the_same_list_anew_in_a_fresh_browser) {
    RequestChildWindowOverview(toolkit.screen(), Form2, winops::HandleText(top));
    // A copy, as the second show overwrites shownLines.
    const auto first = shownLines;
    RequestChildWindowOverview(toolkit.screen(), Form2, winops::HandleText(top));
    EXPECT_EQ(toolkit.LoadCount("Form2"), 2);
    EXPECT_EQ(modalShows, 2);
    EXPECT_EQ(shownLines, first);
}

TEST_F(OverviewRequestTest, an_item_that_cannot_be_expanded_is_skipped_and_the_rest_goes_on) {
    toolkit.OnLoad([](FakeForm& form) {
        // Index 1 is the line of the middle window, so the expected flags are true, false, true:
        // the item after the failing one must still be expanded.
        if (form.Name() == "Form2") form.outline("list1").FailExpanding(1);
    });
    RequestChildWindowOverview(toolkit.screen(), Form2, winops::HandleText(top));
    EXPECT_EQ(modalShows, 1);
    EXPECT_EQ(shownExpanded, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(shownPointer, forms::Pointer::Default);
}

}  // namespace
}  // namespace wndpeek
