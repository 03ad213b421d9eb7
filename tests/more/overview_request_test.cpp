// The Mehr request: the browser loaded, filled from a handle text, expanded and shown modally.
#include "wndpeek/overview_request.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "browser_forms_double.h"
#include "winops/handle_text.h"
#include "winops/sim/sim_desktop.h"

namespace wndpeek {
namespace {

using more::testing::DoubleForm;
using winops::Hwnd;
using winops::sim::WindowSpec;

// Fixture over a simulated desktop with a chain of three windows. The two hooks set in the
// constructor record what happens during a request, so the tests can check it after the call has
// returned.
class OverviewRequestTest : public ::testing::Test {
protected:
    OverviewRequestTest() {
        WindowSpec spec;
        spec.className = "Top";
        // Each handle returned here is the parent of the next window, so a walk from top gives
        // three lines: Top, Child, Grandchild.
        top = desktop.AddWindow(0, spec);
        spec.className = "Child";
        child = desktop.AddWindow(top, spec);
        spec.className = "Grandchild";
        desktop.AddWindow(child, spec);
        // The modal show: note what the user sees, then close with "Schließen".
        toolkit.onShow = [this](DoubleForm& form) {
            shownPointer = toolkit.doubleScreen().MousePointer();
            shownCaption = form.Caption();
            shownAt = {form.Left(), form.Top()};
            shownLines.clear();
            for (const auto& item : form.list("list1").items) {
                shownLines.push_back(item.text);
                allExpanded = allExpanded && item.expanded;
            }
            // Must stay last: the form is read above while it is still open, and this press ends
            // the show.
            form.button("Command2").SetValue(true);
        };
        // The tree walk: the pointer shown meanwhile.
        desktop.onQuery = [this](std::string_view, Hwnd) {
            pointersDuringWalk.push_back(toolkit.doubleScreen().MousePointer());
        };
    }

    // Needs a browser to have been loaded first, by a request or by a reference through Form2.
    DoubleForm& LastBrowser() { return *toolkit.lastLoaded; }

    winops::sim::SimDesktop desktop{640, 480};
    more::testing::DoubleToolkit toolkit;
    // Declared after desktop and toolkit, which its factory hands to every browser, so it is
    // destroyed before them.
    forms::FormSlot<more::Browser> Form2{[this] { return std::make_unique<more::Browser>(toolkit, desktop); }};
    Hwnd top = 0;
    Hwnd child = 0;

    // The start values differ from what the tests expect, so a show that never ran cannot pass for
    // a correct one.
    forms::Pointer shownPointer = forms::Pointer::Hourglass;
    std::string shownCaption;
    std::pair<int, int> shownAt{-1, -1};
    std::vector<std::string> shownLines;
    // Only ever goes from true to false, and is not reset between shows as shownLines is.
    bool allExpanded = true;
    std::vector<forms::Pointer> pointersDuringWalk;
};

TEST_F(OverviewRequestTest, the_browser_is_shown_filled_and_expanded_with_the_hourglass_only_while_it_is_built) {
    RequestChildWindowOverview(toolkit.screen(), Form2, winops::HandleText(top));
    EXPECT_EQ(LastBrowser().modalShows, 1);
    EXPECT_EQ(shownCaption, "Info über alle Tochterfenster");
    EXPECT_EQ(shownAt, (std::pair<int, int>{0, 0}));
    ASSERT_EQ(shownLines.size(), 3u);
    EXPECT_EQ(shownLines[0], "Classname:Top/Caption:(none)/HWND:" + winops::HandleText(top));
    EXPECT_TRUE(allExpanded);
    EXPECT_EQ(shownPointer, forms::Pointer::Default);
    // Without this check the loop below would pass on a walk that made no query.
    ASSERT_FALSE(pointersDuringWalk.empty());
    for (forms::Pointer p : pointersDuringWalk) EXPECT_EQ(p, forms::Pointer::Hourglass);
    // The exact history also rules out a further change of pointer in between.
    EXPECT_EQ(toolkit.doubleScreen().history,
              (std::vector<forms::Pointer>{forms::Pointer::Hourglass, forms::Pointer::Default}));
}

TEST_F(OverviewRequestTest, two_requests_build_the_same_list_anew_in_a_fresh_browser) {
    RequestChildWindowOverview(toolkit.screen(), Form2, winops::HandleText(top));
    const auto first = shownLines;
    RequestChildWindowOverview(toolkit.screen(), Form2, winops::HandleText(top));
    // Equal lines alone would not show that the browser was loaded again; the load count does.
    EXPECT_EQ(toolkit.loads, 2);
    EXPECT_EQ(shownLines, first);
}

TEST_F(OverviewRequestTest, an_item_that_fails_to_expand_is_skipped_and_the_rest_go_on) {
    // The browser is loaded by the first reference: make that reference here so that the outline
    // can be told to fail on its second item.
    Form2().form().outline("list1");
    // Index 1 is the Child line. Grandchild at index 2 comes after it and shows whether expanding
    // went on past the failure.
    LastBrowser().list("list1").failExpanding = [](int index) { return index == 1; };
    RequestChildWindowOverview(toolkit.screen(), Form2, winops::HandleText(top));
    const auto& items = LastBrowser().list("list1").items;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(items[0].expanded);
    EXPECT_FALSE(items[1].expanded);
    EXPECT_TRUE(items[2].expanded);
    EXPECT_EQ(LastBrowser().modalShows, 1);
    EXPECT_EQ(toolkit.doubleScreen().MousePointer(), forms::Pointer::Default);
}

}  // namespace
}  // namespace wndpeek
