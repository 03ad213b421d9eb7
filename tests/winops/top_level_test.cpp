// The top-level ancestor of a window, on the simulated desktop: found up the parents, and itself where the chain loops.
#include <gtest/gtest.h>

#include <string>

#include "winops/sim/sim_desktop.h"
#include "winops/window_system.h"

namespace winops {
namespace {

class TopLevelAncestorTest : public ::testing::Test {
protected:
    sim::SimDesktop desktop;
    // A top-level window, its child and grandchild, and a window below the grandchild.
    const Hwnd top = Add(0, "Top");
    const Hwnd child = Add(top, "Child");
    const Hwnd grandchild = Add(child, "Grandchild");
    const Hwnd below = Add(grandchild, "Below");

    Hwnd Add(Hwnd parent, std::string className) {
        sim::WindowFacts facts;
        facts.className = std::move(className);
        return desktop.AddWindow(parent, std::move(facts));
    }
};

TEST_F(TopLevelAncestorTest, is_the_child_of_the_desktop_above_the_window) {
    for (const Hwnd w : {top, child, grandchild, below}) EXPECT_EQ(TopLevelAncestor(desktop, w), top) << w;
    EXPECT_EQ(TopLevelAncestor(desktop, desktop.Desktop()), desktop.Desktop());
    EXPECT_EQ(TopLevelAncestor(desktop, 0), 0);
}

// A chain of parents that comes round (the top window's parent answered as its grandchild, or as
// itself) has no top-level ancestor: each window on it, and each below it, gives itself, and the
// walk up ends.
TEST_F(TopLevelAncestorTest, is_the_window_itself_where_its_chain_of_parents_loops) {
    for (const Hwnd loopsTo : {grandchild, top}) {
        SCOPED_TRACE(loopsTo == top ? "its own parent" : "its grandchild's child");
        desktop.AnswerParent(top, loopsTo);
        for (const Hwnd w : {top, child, grandchild, below}) EXPECT_EQ(TopLevelAncestor(desktop, w), w) << w;
    }
}

}  // namespace
}  // namespace winops
