// fensterlot-info's tree against the browser window itself: the same lines at the same depths.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "cli/tree_walk.h"
#include "forms/fake/fake_toolkit.h"
#include "more/browser.h"
#include "winops/handle_text.h"
#include "winops/sim/sim_desktop.h"

#include "recording_tree_writer.h"

namespace cli {
namespace {

using winops::sim::SimDesktop;

// A desktop of irregular shape: each new window goes under a randomly chosen earlier one, with
// texts that are empty, long or full of the line's own separators.
void Grow(SimDesktop& desktop, winops::Hwnd top, int count, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<winops::Hwnd> made{top};
    for (int i = 0; i < count; ++i) {
        const winops::Hwnd parent = made[random() % made.size()];
        std::string text;
        switch (random() % 4) {
            case 0: break;
            case 1: text = "Fenster " + std::to_string(i); break;
            case 2: text = "/HWND: 7/Caption:x"; break;
            case 3: text = std::string(300, static_cast<char>('a' + i % 26)); break;
        }
        made.push_back(desktop.AddWindow(parent, {0, i % 5 ? "Class" + std::to_string(i % 7) : "", text, {}, true, 0}));
    }
}

TEST(TreeMatchesBrowserTest, tree_lines_and_depths_equal_the_browsers_outline) {
    SimDesktop desktop;
    const winops::Hwnd top = desktop.AddWindow(0, {0, "Top", "Oben", {}, true, 0});
    Grow(desktop, top, 200, 7);

    forms::fake::FakeToolkit toolkit;
    more::Browser browser(toolkit, desktop);
    browser.form().textBox("Text1").SetText(winops::HandleText(top));
    browser.form().button("Command1").SetValue(true);
    const forms::Outline& list1 = browser.form().outline("list1");

    // The browser asks ahead for the whole subtree, once, and forgets it after the walk.
    ASSERT_EQ(desktop.Prefetches().size(), 1u);
    EXPECT_EQ(desktop.Prefetches()[0].hwnd, top);
    EXPECT_EQ(desktop.Prefetches()[0].what, winops::WindowSystem::Prefetch::Subtree);
    EXPECT_TRUE(desktop.Prefetches()[0].ended);

    RecordingTreeWriter writer;
    ASSERT_EQ(WriteTree(desktop, top, writer, [] { return false; }), TreeEnd::Complete);
    const std::vector<RecordingTreeWriter::Entry>& tree = writer.entries;
    ASSERT_EQ(static_cast<int>(tree.size()), list1.ListCount());
    ASSERT_EQ(tree.size(), 201u);
    for (int i = 0; i < list1.ListCount(); ++i) {
        EXPECT_EQ(tree[static_cast<std::size_t>(i)].line, list1.List(i)) << "item " << i;
        EXPECT_EQ(tree[static_cast<std::size_t>(i)].depth, list1.Indent(i)) << "item " << i;
    }
}

}  // namespace
}  // namespace cli
