// What the sway backend says of each node of a small tree: parents, children, classes, texts, tasks, rectangles, map states, the window at a point.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "served_tree.h"
#include "winops/text_query.h"

namespace winops::sway::testing {
namespace {

// One node and every answer expected for it. The rows lean on each other: each handle listed in
// `children` has a row of its own that names this node as its parent, so a change to the tree's
// shape has to be made in both rows.
struct NodeCase {
    Hwnd hwnd;
    Hwnd parent;
    std::vector<Hwnd> children;
    const char* className;
    // False for the root, outputs, workspaces and split containers, and also for view 9, whose
    // class text "con" is only its type.
    bool ownClass;
    const char* text;
    Htask task;
    // Edges, not sizes: {512, 0, 1024, 384} is 512 wide and 384 high.
    Rect outer;
    // Unmapped marks the node that is itself hidden, Unviewable one that lies below such a node:
    // workspace 5 is Unmapped, its view 12 Unviewable.
    MapState mapState;
    // Left out of a row, it expects no instance at all, which differs from an empty one.
    std::optional<std::string> instance = std::nullopt;
};

// gtest finds this by argument-dependent lookup and names the handle in a failure, instead of
// dumping the record's bytes.
void PrintTo(const NodeCase& c, std::ostream* os) { *os << "node " << c.hwnd; }

// Node 9 is expected to belong to the test process itself, which gives the module lookup below a
// living process to find in /proc.
const Htask kOwnPid = static_cast<Htask>(getpid());

class SwayNodeMeaning : public ::testing::TestWithParam<NodeCase> {};

TEST_P(SwayNodeMeaning, answers_as_the_tree_says) {
    const NodeCase& c = GetParam();
    ServedTree served;
    // Declared after `served`, so it is destroyed before the tree it was opened from.
    const auto owned = served.Open();
    SwayWindowSystem& ws = *owned;
    EXPECT_EQ(ws.GetParent(c.hwnd), c.parent);
    EXPECT_EQ(ws.GetChildWindows(c.hwnd), c.children);
    EXPECT_EQ(ReadClassName(ws, c.hwnd).text, c.className);
    EXPECT_EQ(ReadWindowText(ws, c.hwnd).text, c.text);
    EXPECT_EQ(ws.GetWindowTask(c.hwnd), c.task);
    Rect rect;
    EXPECT_TRUE(ws.GetWindowRect(c.hwnd, rect));
    EXPECT_EQ(rect, c.outer);
    WindowAttributes attributes;
    ASSERT_TRUE(ws.GetWindowAttributes(c.hwnd, attributes));
    // The rectangle here has to be the same outer one that GetWindowRect gave.
    EXPECT_EQ(attributes, (WindowAttributes{c.outer, 0, c.mapState, c.instance, c.ownClass}));
}

using M = MapState;
// Without a name function gtest numbers the cases by position from 0, so node 3 runs as case 4 and
// a row put in before it shifts that number.
INSTANTIATE_TEST_SUITE_P(
    Fixture, SwayNodeMeaning,
    ::testing::Values(
        NodeCase{1, 0, {2147483647, 3, 13}, "root", false, "root", 0, {0, 0, 1824, 768}, M::Viewable},
        NodeCase{2147483647, 1, {2147483646}, "output", false, "__i3", 0, {0, 0, 1024, 768}, M::Unmapped},
        NodeCase{2147483646, 2147483647, {30}, "workspace", false, "__i3_scratch", 0, {0, 0, 1024, 768}, M::Unviewable},
        NodeCase{30, 2147483646, {}, "notes", true, "Notizen", 3000, {100, 75, 400, 275}, M::Unviewable},
        NodeCase{3, 1, {4, 5}, "output", false, "HEADLESS-1", 0, {0, 0, 1024, 768}, M::Viewable},
        // Floating views first, the top one first, then the tiled ones in their order.
        NodeCase{4, 3, {11, 10, 6, 7}, "workspace", false, "1", 0, {0, 0, 1024, 768}, M::Viewable},
        NodeCase{11, 4, {}, "oben", true, "Oben", 1100, {400, 200, 700, 425}, M::Viewable},
        NodeCase{10, 4, {}, "unten", true, "Unten", 1000, {100, 100, 500, 325}, M::Viewable},
        // The outer rectangle holds the title bar above sway's rect.
        NodeCase{6, 4, {}, "eins", true, "Fenster Äöü ✓", 600, {0, 0, 512, 768}, M::Viewable},
        NodeCase{7, 4, {8, 15, 9}, "con", false, "", 0, {512, 0, 1024, 768}, M::Viewable},
        // An Xwayland view's class and instance are its X11 ones.
        NodeCase{8, 7, {}, "XTerm", true, "xterm-probe", 800, {512, 0, 1024, 384}, M::Viewable, "xterm"},
        // A tab behind another is not shown, its workspace is.
        NodeCase{15, 7, {}, "hinten", true, "Dahinter", 1500, {512, 384, 1024, 768}, M::Unmapped},
        // A view that names neither title nor class goes by its type.
        NodeCase{9, 7, {}, "con", false, "", kOwnPid, {512, 384, 1024, 768}, M::Viewable},
        NodeCase{5, 3, {12}, "workspace", false, "2", 0, {0, 0, 1024, 768}, M::Unmapped},
        NodeCase{12, 5, {}, "versteckt", true, "Versteckt", 1200, {0, 0, 1024, 768}, M::Unviewable},
        NodeCase{13, 1, {14}, "output", false, "HEADLESS-2", 0, {1024, 0, 1824, 600}, M::Viewable},
        NodeCase{14, 13, {}, "workspace", false, "3", 0, {1024, 0, 1824, 600}, M::Viewable}));

TEST(SwayNodes, the_root_is_the_trees_own_node) {
    ServedTree served;
    auto ws = served.Open();
    EXPECT_EQ(ws->Root(), 1);
}

TEST(SwayNodes, unknown_handle_is_no_window) {
    ServedTree served;
    auto ws = served.Open();
    for (const Hwnd hwnd : {0, 99, -5}) {
        // Filled with other values first, so that the check below proves the failing call clears
        // the rectangle and does not merely leave it alone.
        Rect rect{1, 2, 3, 4};
        EXPECT_FALSE(ws->GetWindowRect(hwnd, rect));
        EXPECT_EQ(rect, Rect{});
        EXPECT_EQ(ws->GetParent(hwnd), 0);
        EXPECT_TRUE(ws->GetChildWindows(hwnd).empty());
        EXPECT_EQ(ReadClassName(*ws, hwnd).count, 0);
        EXPECT_EQ(ReadWindowText(*ws, hwnd).count, 0);
        EXPECT_EQ(ws->GetWindowTask(hwnd), 0);
        WindowAttributes attributes;
        EXPECT_FALSE(ws->GetWindowAttributes(hwnd, attributes));
    }
}

TEST(SwayNodes, task_names_its_module_and_program_from_proc) {
    ServedTree served;
    auto ws = served.Open();
    TaskEntry task;
    task.dwSize = kTaskEntrySize;
    // The module name this lookup fills in is the key for the next one, hence the assertion that
    // stops the test here.
    ASSERT_TRUE(ws->TaskFindHandle(task, ws->GetWindowTask(9)));
    ModuleEntry module;
    module.dwSize = kModuleEntrySize;
    ASSERT_TRUE(ws->ModuleFindName(module, task.szModule));
    // /proc/self/exe is a symbolic link; canonical gives the real path of the running test binary.
    EXPECT_EQ(module.szExePath, std::filesystem::canonical("/proc/self/exe").string());
    EXPECT_FALSE(ws->FileNamesIgnoreCase());
}

// A point in the layout's coordinates and the window expected there, 0 for none. The name becomes
// part of the test's name, so it must be unique and hold only letters, digits and underscores.
struct PointCase {
    const char* name;
    int x, y;
    Hwnd window;
};

void PrintTo(const PointCase& c, std::ostream* os) { *os << c.name; }

class SwayWindowAt : public ::testing::TestWithParam<PointCase> {};

TEST_P(SwayWindowAt, finds_the_view_that_shows_there) {
    ServedTree served;
    auto ws = served.Open();
    const PointCase& c = GetParam();
    EXPECT_EQ(ws->WindowFromPoint(MakePointValue(c.x, c.y)), c.window);
    // Both lookups must agree, on a title bar too.
    EXPECT_EQ(ws->ClientWindowFromPoint(MakePointValue(c.x, c.y)), c.window);
}

// The points follow from the rectangles of the node rows. (450, 250) lies in both floating views,
// 10 and 11, and 11 is on top. (150, 90) is above view 10, which starts at y = 100, so tiled view
// 6 answers. (1100, 700) is below the second output, which ends at y = 600: although the root's
// rectangle reaches to 768, the answer is 0 and not the root.
INSTANTIATE_TEST_SUITE_P(
    Fixture, SwayWindowAt,
    ::testing::Values(PointCase{"tiled_view", 50, 700, 6}, PointCase{"title_bar_of_a_tiled_view", 50, 10, 6},
                      PointCase{"floating_over_tiled", 150, 150, 10},
                      PointCase{"top_floating_over_the_one_below", 450, 250, 11},
                      PointCase{"floating_over_a_split", 600, 400, 11},
                      PointCase{"view_in_a_split", 600, 100, 8}, PointCase{"view_before_the_tab_behind_it", 600, 500, 9},
                      // The scratchpad's view lies there, and the hidden workspace's: neither shows.
                      PointCase{"hidden_views_passed_over", 150, 90, 6},
                      PointCase{"empty_workspace", 1100, 100, 14}, PointCase{"outside_every_output", 1100, 700, 0},
                      PointCase{"left_of_every_output", -5, 10, 0}),
    [](const ::testing::TestParamInfo<PointCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace winops::sway::testing
