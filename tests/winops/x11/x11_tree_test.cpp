// The window tree as the queries report it: parents, children top first, next siblings.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>
#include "winops/x11/x11_queries.h"
#include "x_fixture.h"

namespace winops::x11::testing {
namespace {

// Checks the parent and child queries against a small tree built afresh for each test. SetUp makes
// an unmapped parent under the root and three mapped children in it through the maker's
// connection, and the tests ask through x(). X puts a new window above its siblings, so creation
// order decides the expected lists until Raise changes the stacking.
class WindowTree : public XQueryTest {
protected:
    void SetUp() override {
        XQueryTest::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so it has to be
        // checked before the maker is used.
        if (HasFatalFailure()) return;
        parent_ = std::make_unique<MadeWindow>(maker(), root(), 10, 10, 300, 200);
        // Made in this order, so query_tree lists them bottom first as 0, 1, 2.
        for (auto& child : children_) child = std::make_unique<MadeWindow>(maker(), parent_->id(), 0, 0, 50, 50);
        for (auto& child : children_) child->Map();
    }

    Hwnd child(int i) const { return children_[i]->hwnd(); }

    void Raise(int i) {
        const std::uint32_t above[] = {XCB_STACK_MODE_ABOVE};
        xcb_configure_window(maker().get(), children_[i]->id(), XCB_CONFIG_WINDOW_STACK_MODE, above);
        // Waits until the server has handled the restacking; x() is asked next and must not see
        // the old order.
        maker().Sync();
    }

    std::unique_ptr<MadeWindow> parent_;
    std::unique_ptr<MadeWindow> children_[3];
};

TEST_F(WindowTree, children_are_listed_top_of_the_stacking_order_first) {
    EXPECT_EQ(QueryChildrenTopFirst(x(), parent_->hwnd()), (std::vector<Hwnd>{child(2), child(1), child(0)}));
}

TEST_F(WindowTree, a_raised_child_moves_to_the_front_of_the_list) {
    Raise(0);
    EXPECT_EQ(QueryChildrenTopFirst(x(), parent_->hwnd()), (std::vector<Hwnd>{child(0), child(2), child(1)}));
}

TEST_F(WindowTree, unmapped_children_are_listed_too) {
    // Made last, it lies on top of the three others, so it has to come first although it is
    // unmapped.
    MadeWindow hidden(maker(), parent_->id(), 0, 0, 20, 20);
    const std::vector<Hwnd> children = QueryChildrenTopFirst(x(), parent_->hwnd());
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(children.front(), hidden.hwnd());
}

TEST_F(WindowTree, a_window_without_children_has_an_empty_list) {
    EXPECT_TRUE(QueryChildrenTopFirst(x(), child(1)).empty());
}

TEST_F(WindowTree, parent_of_a_child_is_the_window_it_was_made_in_and_the_root_has_none) {
    EXPECT_EQ(QueryParent(x(), child(1)), parent_->hwnd());
    EXPECT_EQ(QueryParent(x(), static_cast<Hwnd>(root())), 0);
}

TEST_F(WindowTree, the_children_of_the_root_include_an_unmapped_top_level) {
    // The parent window was never mapped, so no window manager has framed it: it is the root's own.
    const std::vector<Hwnd> top = QueryChildrenTopFirst(x(), static_cast<Hwnd>(root()));
    EXPECT_NE(std::find(top.begin(), top.end(), parent_->hwnd()), top.end());
    EXPECT_EQ(QueryParent(x(), parent_->hwnd()), static_cast<Hwnd>(root()));
}

}  // namespace
}  // namespace winops::x11::testing
