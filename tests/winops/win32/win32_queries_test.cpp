// The Win32 backend's answers about another program's windows against that program's own report of them.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "win32_backend_fixture.h"

namespace winops::win32::testing {
namespace {

// Compares the backend's answers about a helper program's windows with that program's own report,
// or with the position and title given on its command line. Each test starts its own
// Win32TestWindows and asks through ws_. One test follows a chain in which the window gives the
// task, the task the module name and the module name the program's path. Others cover visibility,
// a window that answers no messages, and text too long for its buffer. AsciiLower builds the
// expected path by changing A to Z and leaving other bytes, such as those of Ä, as they are.
std::string AsciiLower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

TEST_F(Win32BackendTest, answers_as_the_window_maker_reports_its_windows) {
    Win32TestWindows windows({L"--at", L"140,120,380,260"});
    for (const char* name : {"top", "child", "label"}) {
        SCOPED_TRACE(name);
        const auto& reported = windows.Window(name);
        const Hwnd hwnd = reported.handle;
        EXPECT_EQ(ws_.GetParent(hwnd), reported.parent);
        // The expected count is size(), which is in bytes, so it equals the number of characters
        // just for ASCII class names.
        EXPECT_TRUE(Holds(AskClassName(ws_, hwnd), reported.className,
                          static_cast<int>(reported.className.size())));
        EXPECT_EQ(ReadWindowText(ws_, hwnd).text, reported.text);
        Rect rect;
        ASSERT_TRUE(ws_.GetWindowRect(hwnd, rect));
        EXPECT_EQ(rect, (Rect{reported.left, reported.top, reported.right, reported.bottom}));
        EXPECT_EQ(ws_.GetWindowTask(hwnd), static_cast<Htask>(windows.Pid()));
    }
    // The containing windows: the desktop holds the top-level window, which holds its controls.
    EXPECT_EQ(ws_.GetParent(windows.Id("top")), ToHwnd(GetDesktopWindow()));
    EXPECT_EQ(ws_.GetParent(windows.Id("child")), windows.Id("top"));
    EXPECT_EQ(ws_.GetParent(ToHwnd(GetDesktopWindow())), 0);
    // The report itself is held against literals here; otherwise a title garbled alike in report
    // and answer would pass the loop above.
    EXPECT_EQ(windows.Window("top").text, "Fenster Äöü ✓");
    EXPECT_EQ(windows.Window("child").text, "Kind Äöü ✓");
    // Characters, not bytes: "Kind Äöü ✓" is 10 characters in 15 bytes.
    EXPECT_TRUE(Holds(AskWindowText(ws_, windows.Id("child")), "Kind Äöü ✓", 10));
    // Ties the report to the first two numbers of --at, which are the left and top edges.
    EXPECT_EQ((std::array{windows.Window("top").left, windows.Window("top").top}), (std::array{140, 120}));
}

TEST_F(Win32BackendTest, task_module_and_lower_case_path_name_the_window_makers_program) {
    Win32TestWindows windows;
    const Htask task = ws_.GetWindowTask(windows.Id("child"));
    ASSERT_EQ(task, static_cast<Htask>(windows.Pid()));
    TaskEntry taskEntry;
    taskEntry.dwSize = kTaskEntrySize;
    ASSERT_TRUE(ws_.TaskFindHandle(taskEntry, task));
    EXPECT_EQ(taskEntry.hTask, task);
    EXPECT_EQ(taskEntry.szModule, "fensterlot-win32-windows");

    ModuleEntry moduleEntry;
    moduleEntry.dwSize = kModuleEntrySize;
    // Asked straight after TaskFindHandle, because the task asked last decides which program a
    // module name stands for.
    ASSERT_TRUE(ws_.ModuleFindName(moduleEntry, taskEntry.szModule));
    // A path without capitals would pass the next check even if the backend lowered nothing, so
    // the test insists on at least one.
    ASSERT_NE(windows.Path(), AsciiLower(windows.Path())) << "the path shows no lower-casing: " << windows.Path();
    EXPECT_EQ(moduleEntry.szExePath, AsciiLower(windows.Path()));
    EXPECT_TRUE(ws_.FileNamesIgnoreCase());
}

TEST_F(Win32BackendTest, attributes_give_the_outer_rectangle_and_whether_the_window_shows) {
    Win32TestWindows windows({L"--at", L"150,130,300,200"});
    const HWND top = ToHWND(windows.Id("top"));
    const HWND child = ToHWND(windows.Id("child"));
    WindowAttributes attributes;
    ASSERT_TRUE(ws_.GetWindowAttributes(windows.Id("top"), attributes));
    // --at gives left, top, width and height, so the right edge is 150 + 300 = 450 and the bottom
    // 130 + 200 = 330.
    EXPECT_EQ(attributes.outer, (Rect{150, 130, 450, 330}));
    EXPECT_EQ(attributes.borderWidth, 0);
    EXPECT_EQ(attributes.instance, std::nullopt);
    EXPECT_TRUE(attributes.ownClass);

    struct Case {
        const char* what;
        int topShow;
        int childShow;
        MapState top;
        MapState child;
    };
    // Unmapped means the window itself is hidden, Unviewable that it is shown inside a hidden one.
    // With the top hidden a shown child is therefore Unviewable, while a child hidden as well is
    // Unmapped.
    for (const Case& c : {Case{"both shown", SW_SHOWNA, SW_SHOWNA, MapState::Viewable, MapState::Viewable},
                          Case{"child hidden", SW_SHOWNA, SW_HIDE, MapState::Viewable, MapState::Unmapped},
                          Case{"top hidden", SW_HIDE, SW_SHOWNA, MapState::Unmapped, MapState::Unviewable},
                          Case{"both hidden", SW_HIDE, SW_HIDE, MapState::Unmapped, MapState::Unmapped}}) {
        SCOPED_TRACE(c.what);
        // Each row sets both windows, so no row depends on the state the row before it left.
        ShowWindow(top, c.topShow);
        ShowWindow(child, c.childShow);
        ASSERT_TRUE(ws_.GetWindowAttributes(windows.Id("top"), attributes));
        EXPECT_EQ(attributes.mapState, c.top);
        ASSERT_TRUE(ws_.GetWindowAttributes(windows.Id("child"), attributes));
        EXPECT_EQ(attributes.mapState, c.child);
    }
}

// A window whose thread answers no message: the text query gives up asking it and gives the text
// the window manager keeps for it; the questions Windows answers itself still answer.
TEST_F(Win32BackendTest, a_hung_window_gives_its_kept_text_class_parent_and_task) {
    Win32TestWindows windows({L"--hung"});
    const Hwnd hung = windows.Id("hung");
    EXPECT_TRUE(Holds(AskWindowText(ws_, hung), "Hängt", 5));
    EXPECT_TRUE(Holds(AskClassName(ws_, hung), "FensterlotTestTop", 17));
    EXPECT_EQ(ws_.GetParent(hung), ToHwnd(GetDesktopWindow()));
    EXPECT_EQ(ws_.GetWindowTask(hung), static_cast<Htask>(windows.Pid()));
    // The program's other windows still answer.
    EXPECT_EQ(ReadWindowText(ws_, windows.Id("child")).text, "Kind Äöü ✓");
}

// A title of 300 characters of one, two, three and four bytes (the last a UTF-16 pair) is cut to
// the buffer, on a character boundary, and counted in characters.
TEST_F(Win32BackendTest, a_text_longer_than_the_buffer_is_cut_on_a_character_boundary) {
    const std::vector<std::string> pattern{"a", "ä", "✓", "𝄞"};
    // Builds the first count characters by repeating the pattern: first(5) is "aä✓𝄞a", 5
    // characters in 11 bytes.
    auto first = [&](int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += pattern[static_cast<std::size_t>(i) % pattern.size()];
        return text;
    };
    Win32TestWindows windows({L"--title", fensterlot::testing::Wide(first(300))});
    const Hwnd top = windows.Id("top");
    // Makes sure the whole title arrived, 75 rounds of the pattern, before any cutting is judged.
    ASSERT_EQ(windows.Window("top").text, first(300));
    // The size includes one place for the terminator, so size 4 gives "aä✓" with count 3 and size
    // 1 gives an empty text with count 0. Size 256 leaves 255 characters, 63 full rounds and
    // "aä✓". A size above 301 would expect more characters than the title has.
    for (const int size : {kQueryBufferSize, 256, 4, 3, 2, 1}) {
        SCOPED_TRACE(size);
        EXPECT_TRUE(Holds(AskWindowText(ws_, top, size), first(size - 1), size - 1));
    }
    // The class name is cut the same way.
    EXPECT_TRUE(Holds(AskClassName(ws_, top, 5), "Fens", 4));
}

}  // namespace
}  // namespace winops::win32::testing
