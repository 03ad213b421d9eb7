// The simulated desktop's own answers: handles, stacking, the window at a point, tasks, drawing.
#include "winops/sim/sim_desktop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <ostream>

namespace winops::sim {
namespace {

// Each test gets a fixture of its own, and with it a new 200 by 150 desktop, so handles, stacking,
// call counts and drawing resources never carry over from one test to the next.
class SimDesktopTest : public ::testing::Test {
protected:
    SimDesktop desktop{200, 150};

    // Parent 0 puts the window directly under the desktop window, and handle 0 leaves the choice
    // of a handle to the desktop. The rectangle is in screen coordinates even for a child: a
    // button at 70,70 inside a window at 60,60 is found at 75,75, not at 135,135.
    Hwnd Add(Hwnd parent, std::string className, Rect rect, std::uint16_t handle = 0) {
        WindowFacts facts;
        facts.handle = handle;
        facts.className = std::move(className);
        facts.rect = rect;
        return desktop.AddWindow(parent, std::move(facts));
    }

    // The buffer starts full of blanks and the returned count cuts them off, so a window that does
    // not exist, with a count of 0, gives an empty string. The tests use that to tell that a
    // handle names nothing.
    std::string ClassOf(Hwnd hwnd) {
        std::string buffer(kQueryBufferSize, ' ');
        const int count = desktop.GetClassName(hwnd, buffer, kQueryBufferSize);
        return buffer.substr(0, static_cast<std::size_t>(count));
    }
};

// A handle as the 16-bit number a test asks for, and the signed value under which the desktop must
// then know it.
struct HandleCase {
    std::uint16_t chosen;
    Hwnd held;
    friend void PrintTo(const HandleCase& c, std::ostream* os) { *os << "0x" << std::hex << c.chosen; }
};

class SignExtension : public SimDesktopTest, public ::testing::WithParamInterface<HandleCase> {};

TEST_P(SignExtension, chosen_handles_are_held_sign_extended) {
    const Hwnd hwnd = Add(0, "Chosen", {0, 0, 10, 10}, GetParam().chosen);
    EXPECT_EQ(hwnd, GetParam().held);
    EXPECT_EQ(ClassOf(GetParam().held), "Chosen");
    // Below 0x8000 both readings are the same number, so the unsigned one does name the window and
    // must not be checked here.
    if (GetParam().held < 0) {
        // The unsigned value is another number and names no window.
        EXPECT_FALSE(desktop.Exists(static_cast<Hwnd>(GetParam().chosen)));
        EXPECT_EQ(ClassOf(static_cast<Hwnd>(GetParam().chosen)), "");
    }
}

// The cases lie on both sides of the sign bit: 0x7FFF stays 32767, while 0x8000 becomes 32768 -
// 65536 = -32768 and 0xFF38 becomes 65336 - 65536 = -200.
INSTANTIATE_TEST_SUITE_P(Handles, SignExtension,
                         ::testing::Values(HandleCase{0x1234, 4660}, HandleCase{0x7FFF, 32767},
                                           HandleCase{0x8000, -32768}, HandleCase{0x8001, -32767},
                                           HandleCase{0xFF38, -200}, HandleCase{0xFFFF, -1}));

TEST_F(SimDesktopTest, handed_out_handles_are_distinct_and_avoid_chosen_ones) {
    // The chosen handle is in place before the others are handed out, so the comparison of all
    // pairs below also covers a clash with it or with the desktop window.
    const Hwnd chosen = Add(0, "Chosen", {}, 0x0104);
    std::vector<Hwnd> handles{chosen, desktop.Desktop()};
    for (int i = 0; i < 50; ++i) handles.push_back(Add(0, "Any", {}));
    for (std::size_t i = 0; i < handles.size(); ++i) {
        EXPECT_NE(handles[i], 0);
        for (std::size_t j = i + 1; j < handles.size(); ++j) EXPECT_NE(handles[i], handles[j]);
    }
    // A chosen handle that is already held is refused by an exception; the first window is not
    // replaced.
    EXPECT_THROW(Add(0, "Again", {}, 0x0104), std::invalid_argument);
}

TEST_F(SimDesktopTest, children_are_listed_top_first_and_follow_restacking) {
    const Hwnd parent = Add(0, "Parent", {0, 0, 100, 100});
    const Hwnd a = Add(parent, "A", {});
    const Hwnd b = Add(parent, "B", {});
    const Hwnd c = Add(parent, "C", {});
    // A new window goes on top of its siblings, so the list is the reverse of the order of adding.
    EXPECT_EQ(desktop.GetChildWindows(parent), (std::vector<Hwnd>{c, b, a}));
    EXPECT_EQ(desktop.GetParent(a), parent);
    EXPECT_EQ(desktop.GetParent(parent), desktop.Desktop());
    EXPECT_EQ(desktop.GetParent(desktop.Desktop()), 0);

    desktop.RaiseWindow(a);
    EXPECT_EQ(desktop.GetChildWindows(parent), (std::vector<Hwnd>{a, c, b}));
    desktop.LowerWindow(c);
    EXPECT_EQ(desktop.GetChildWindows(parent), (std::vector<Hwnd>{a, b, c}));
    // The first window is the one that moves: from a, b, c the call takes a out and puts it
    // beneath c, which leaves b, c, a.
    desktop.PlaceBelow(a, c);
    EXPECT_EQ(desktop.GetChildWindows(parent), (std::vector<Hwnd>{b, c, a}));
    EXPECT_TRUE(desktop.GetChildWindows(a).empty());
}

TEST_F(SimDesktopTest, destroying_a_window_removes_its_subtree_and_its_capture) {
    const Hwnd top = Add(0, "Top", {});
    const Hwnd child = Add(top, "Child", {});
    const Hwnd grandchild = Add(child, "Grandchild", {});
    const Hwnd other = Add(0, "Other", {});
    // The capture is held two levels below Top, by a window that is not itself named in the
    // destroy call, so it is let go only if the whole subtree is considered.
    desktop.SetCapture(grandchild);
    desktop.DestroyWindow(child);
    EXPECT_FALSE(desktop.Exists(child));
    EXPECT_FALSE(desktop.Exists(grandchild));
    EXPECT_TRUE(desktop.GetChildWindows(top).empty());
    EXPECT_EQ(desktop.CaptureHolder(), 0);
    EXPECT_EQ(desktop.GetChildWindows(desktop.Desktop()), (std::vector<Hwnd>{other, top}));
    // Filled with non-zero values so that the check below proves the failed query clears the
    // rectangle instead of leaving it as it was.
    Rect rect{1, 2, 3, 4};
    EXPECT_FALSE(desktop.GetWindowRect(child, rect));
    EXPECT_EQ(rect, Rect{});
}

TEST_F(SimDesktopTest, a_deep_chain_is_destroyed_without_recursion) {
    Hwnd parent = 0;
    Hwnd first = 0;
    for (int i = 0; i < 20000; ++i) {
        // Each window becomes the parent of the next, which makes one branch 20000 levels deep. A
        // destroy that called itself once per level would need as many stack frames. After the
        // loop `parent` is the deepest link.
        parent = Add(parent, "Link", {});
        if (i == 0) first = parent;
    }
    desktop.DestroyWindow(first);
    EXPECT_FALSE(desktop.Exists(parent));
    EXPECT_TRUE(desktop.GetChildWindows(desktop.Desktop()).empty());
}

TEST_F(SimDesktopTest, window_from_point_finds_the_deepest_visible_window_topmost_first) {
    const Hwnd lower = Add(0, "Lower", {10, 10, 110, 110});
    const Hwnd upper = Add(0, "Upper", {60, 60, 160, 140});
    const Hwnd button = Add(upper, "Button", {70, 70, 90, 80});
    const Hwnd hidden = Add(upper, "Hidden", {100, 100, 120, 120});
    desktop.SetVisible(hidden, false);
    Add(lower, "Outside", {150, 10, 190, 40});  // outside its parent: never found
    struct Case {
        int x, y;
        Hwnd expected;
    };
    // Right and bottom edges do not belong to a window: the button spans x 70 to 89, so 89,79 hits
    // it and 90,79 falls to Upper. At 105,105 the hidden child is passed over. At 170,20 the point
    // is inside Outside but not inside its parent Lower, so the desktop window answers. Points off
    // the 200 by 150 screen give 0.
    const Case cases[] = {
        {15, 15, lower},  {65, 65, upper},  {75, 75, button}, {89, 79, button}, {90, 79, upper},
        {105, 105, upper}, {170, 20, desktop.Desktop()}, {0, 0, desktop.Desktop()},
        {199, 149, desktop.Desktop()}, {200, 10, 0}, {-1, 10, 0}, {10, 150, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(desktop.WindowFromPoint(MakePointValue(c.x, c.y)), c.expected)
            << "at " << c.x << "," << c.y;
    // Raising a window takes precedence over depth in another branch: 75,75 lies in Lower too,
    // which now covers Upper together with its button.
    desktop.RaiseWindow(lower);
    EXPECT_EQ(desktop.WindowFromPoint(MakePointValue(75, 75)), lower);
}

TEST_F(SimDesktopTest, the_pointer_and_the_capture_are_recorded) {
    const Hwnd main = Add(0, "Main", {});
    // Both coordinates travel in one 32-bit value, so a negative one must come back with its sign.
    // Neither is clamped to the screen, which is only 150 high.
    desktop.SetPointer(-5, 300);
    const std::uint32_t pos = desktop.GetMessagePos();
    EXPECT_EQ(PointX(pos), -5);
    EXPECT_EQ(PointY(pos), 300);
    // The return value is the previous holder, here 0 because nothing held the capture.
    EXPECT_EQ(desktop.SetCapture(main), 0);
    EXPECT_EQ(desktop.CaptureHolder(), main);
    desktop.ReleaseCapture();
    EXPECT_EQ(desktop.CaptureHolder(), 0);
    EXPECT_EQ(desktop.Calls("GetMessagePos"), 1);
    EXPECT_EQ(desktop.Calls("SetCapture"), 1);
    EXPECT_EQ(desktop.Calls("ReleaseCapture"), 1);
}

TEST_F(SimDesktopTest, tasks_and_modules_answer_as_the_task_records_hold_them) {
    WindowFacts facts;
    facts.task = 0x1A2B;
    const Hwnd hwnd = desktop.AddWindow(0, facts);
    desktop.AddTask(0x1A2B, "VERYLONGNAME");
    // The task record cuts the 12-letter name to its first 9 letters, so the module is registered
    // under the cut name; that is what a lookup going from task to module asks for.
    desktop.AddModule("VERYLONGN", "C:\\WINDOWS\\VERYLONG.EXE");

    EXPECT_EQ(desktop.GetWindowTask(hwnd), 0x1A2B);
    TaskEntry task;
    EXPECT_FALSE(desktop.TaskFindHandle(task, 0x1A2B)) << "a record without its size is refused";
    task.dwSize = kTaskEntrySize;
    ASSERT_TRUE(desktop.TaskFindHandle(task, 0x1A2B));
    EXPECT_EQ(task.szModule, "VERYLONGN");
    EXPECT_EQ(task.hTask, 0x1A2B);

    ModuleEntry module;
    module.dwSize = kModuleEntrySize;
    // Asked in lower case on purpose: module names are matched without regard to case.
    ASSERT_TRUE(desktop.ModuleFindName(module, "verylongn"));
    EXPECT_EQ(module.szExePath, "C:\\WINDOWS\\VERYLONG.EXE");
    EXPECT_TRUE(desktop.FileNamesIgnoreCase());

    desktop.RemoveModule("VERYLONGN");
    EXPECT_FALSE(desktop.ModuleFindName(module, "VERYLONGN"));
    desktop.RemoveTask(0x1A2B);
    EXPECT_FALSE(desktop.TaskFindHandle(task, 0x1A2B));
    EXPECT_FALSE(desktop.TaskFindHandle(task, 0));
}

TEST_F(SimDesktopTest, texts_come_back_cut_to_the_buffer_in_characters) {
    WindowFacts facts;
    for (int i = 0; i < 300; ++i) facts.text += "ß";
    const Hwnd hwnd = desktop.AddWindow(0, facts);
    std::string buffer(kQueryBufferSize, ' ');
    EXPECT_EQ(desktop.GetWindowText(hwnd, buffer, kQueryBufferSize), 254);
    std::string expected;
    for (int i = 0; i < 254; ++i) expected += "ß";
    // The count is in characters, but `substr` works in bytes: 254 times ß is 508 bytes in UTF-8.
    // The comparison therefore takes its length from the expected string and not from the returned
    // count.
    EXPECT_EQ(buffer.substr(0, expected.size()), expected);
    EXPECT_EQ(desktop.GetWindowText(0, buffer, kQueryBufferSize), 0);
}

TEST_F(SimDesktopTest, the_query_hook_runs_before_class_and_child_queries_and_may_change_the_tree) {
    const Hwnd parent = Add(0, "Parent", {});
    const Hwnd a = Add(parent, "A", {});
    const Hwnd b = Add(parent, "B", {});
    std::vector<std::string> seen;
    // The hook holds this test's locals by reference, so no query may run it once the test body
    // has ended.
    desktop.onQuery = [&](std::string_view operation, Hwnd hwnd) {
        seen.push_back(std::string(operation));
        if (hwnd == a) desktop.DestroyWindow(a);
        ClassOf(b);  // a query from inside the hook does not run it again
    };
    EXPECT_EQ(desktop.GetChildWindows(parent), (std::vector<Hwnd>{b, a}));
    EXPECT_EQ(ClassOf(a), "") << "the hook destroyed it before the answer";
    // Two entries and not four, since the inner `ClassOf(b)` calls leave no trace. This check has
    // to come before the next child query, which adds an entry of its own.
    EXPECT_EQ(seen, (std::vector<std::string>{"GetChildWindows", "GetClassName"}));
    EXPECT_EQ(desktop.GetChildWindows(parent), (std::vector<Hwnd>{b}));
}

// The map state follows the window's own visibility and that of every window above it.
TEST_F(SimDesktopTest, attributes_tell_the_place_border_instance_and_map_state) {
    WindowFacts outerFacts;
    outerFacts.className = "Rahmen";
    outerFacts.rect = {10, 20, 110, 90};
    outerFacts.borderWidth = 2;
    outerFacts.instance = "rahmen";
    const Hwnd outer = desktop.AddWindow(0, outerFacts);
    const Hwnd middle = Add(outer, "Mitte", {12, 22, 60, 60});
    const Hwnd inner = Add(middle, "Innen", {14, 24, 30, 30});

    struct Case {
        const char* what;
        bool outerVisible, middleVisible;
        MapState outer, middle, inner;
    };
    // Inner is never hidden itself, so its state changes only through the windows above it: a
    // window's own hiding gives Unmapped, an ancestor's gives Unviewable. Each case sets both
    // flags, so none depends on the one before.
    for (const Case& k : {Case{"all shown", true, true, MapState::Viewable, MapState::Viewable, MapState::Viewable},
                          Case{"the middle hidden", true, false, MapState::Viewable, MapState::Unmapped,
                               MapState::Unviewable},
                          Case{"the top hidden", false, true, MapState::Unmapped, MapState::Unviewable,
                               MapState::Unviewable}}) {
        SCOPED_TRACE(k.what);
        desktop.SetVisible(outer, k.outerVisible);
        desktop.SetVisible(middle, k.middleVisible);
        const std::vector<std::pair<Hwnd, MapState>> expected{{outer, k.outer}, {middle, k.middle}, {inner, k.inner}};
        for (const auto& [hwnd, state] : expected) {
            WindowAttributes attributes;
            ASSERT_TRUE(desktop.GetWindowAttributes(hwnd, attributes));
            EXPECT_EQ(attributes.mapState, state) << hwnd;
        }
    }

    WindowAttributes attributes;
    ASSERT_TRUE(desktop.GetWindowAttributes(outer, attributes));
    // The last case left this window hidden, yet its attributes are still answered. The rectangle
    // is the one given at the start, with the border of 2 not added to it.
    EXPECT_EQ(attributes.outer, (Rect{10, 20, 110, 90}));
    EXPECT_EQ(attributes.borderWidth, 2);
    EXPECT_EQ(attributes.instance, "rahmen");
    ASSERT_TRUE(desktop.GetWindowAttributes(inner, attributes));
    EXPECT_EQ(attributes.instance, std::nullopt);
    desktop.DestroyWindow(outer);
    EXPECT_FALSE(desktop.GetWindowAttributes(inner, attributes));
    // The record still held the inner window's values from the query above, so equality with a
    // default one shows that a failed query resets it.
    EXPECT_EQ(attributes, WindowAttributes{});
}

TEST_F(SimDesktopTest, copy_mode_paints_the_pen_colour_given_as_blue_green_red) {
    const Hwnd hwnd = Add(0, "Box", {10, 10, 20, 20});
    const Hdc dc = desktop.GetWindowDC(hwnd);
    desktop.SetROP2(dc, R2_COPYPEN);
    // Pen colours carry red in the lowest byte, whereas `Pixel` answers with red in the highest,
    // so 0x0000FF here is read back as 0xFF0000.
    const Hpen pen = desktop.CreatePen(PS_SOLID, 1, 0x000000FF);  // red
    desktop.SelectObject(dc, pen);
    desktop.SelectObject(dc, desktop.GetStockObject(NULL_BRUSH));
    // Drawing coordinates count from the window's corner, and the right and bottom edges are
    // exclusive: 0 to 10 paints columns 0 and 9, which are 10 and 19 on the screen.
    desktop.Rectangle(dc, 0, 0, 10, 10);
    EXPECT_EQ(desktop.Pixel(10, 10), 0xFF0000u);
    EXPECT_EQ(desktop.Pixel(19, 15), 0xFF0000u);
    EXPECT_EQ(desktop.Pixel(15, 15), 0xC0C0C0u) << "the hollow brush leaves the inside";
    EXPECT_EQ(desktop.Pixel(20, 15), 0xC0C0C0u) << "clipped to the window";
    EXPECT_FALSE(desktop.DeleteObject(pen)) << "still selected into a live context";
    // Releasing the context ends the pen's selection, and only then does the deletion below
    // succeed.
    EXPECT_EQ(desktop.ReleaseDC(hwnd, dc), 1);
    EXPECT_TRUE(desktop.DeleteObject(pen));
    EXPECT_EQ(desktop.Resources(), (ResourceCounts{0, 1, 0, 1}));
}

}  // namespace
}  // namespace winops::sim
