// Every query about a window whose program has ended answers 0, empty or false.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "win32_backend_fixture.h"

namespace winops::win32::testing {
namespace {

// Asks the backend about a helper program's window twice, while the program runs and again after
// Stop(). Each GoneCase joins a window name to a predicate that is true for the empty answer. The
// parameterised test needs false first and true afterwards, so a query that never answers cannot
// pass. The two tests at the end put similar questions about an ended task and about handle values
// that name no window.
struct GoneCase {
    const char* name;
    const char* window;  // the helper's window asked about
    // True when the query gave its "no window" answer.
    std::function<bool(WindowSystem&, Hwnd)> answers_nothing;
    friend void PrintTo(const GoneCase& c, std::ostream* os) { *os << c.name; }
};

class GoneWindow : public Win32BackendTest, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(GoneWindow, query_answers_nothing) {
    Win32TestWindows windows({L"--owned"});
    // The edit control on top of its siblings, so that the label lies below it.
    SetWindowPos(ToHWND(windows.Id("child")), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    const Hwnd hwnd = windows.Id(GetParam().window);
    ASSERT_FALSE(GetParam().answers_nothing(ws_, hwnd)) << "the query must answer while the window exists";
    windows.Stop();
    EXPECT_TRUE(GetParam().answers_nothing(ws_, hwnd));
}

// The rectangle starts as 1, 2, 3, 4, so returning false is not enough: the refused call must also
// reset the record.
bool NoRect(WindowSystem& ws, Hwnd hwnd) {
    Rect rect{1, 2, 3, 4};
    return !ws.GetWindowRect(hwnd, rect) && rect == Rect{};
}

bool NoAttributes(WindowSystem& ws, Hwnd hwnd) {
    WindowAttributes attributes;
    // A leftover value: the comparison below fails unless the refused call sets the record back to
    // its defaults.
    attributes.borderWidth = 7;
    return !ws.GetWindowAttributes(hwnd, attributes) && attributes == WindowAttributes{};
}

// The owner: the window's task, and the program of that task.
bool NoProgram(WindowSystem& ws, Hwnd hwnd) {
    TaskEntry task;
    // Without its size the record is refused for a running task too, and the check before Stop()
    // would fail.
    task.dwSize = kTaskEntrySize;
    // For a gone window GetWindowTask gives 0, so here the lookup has to refuse task 0.
    return !ws.TaskFindHandle(task, ws.GetWindowTask(hwnd));
}

INSTANTIATE_TEST_SUITE_P(
    Queries, GoneWindow,
    ::testing::Values(
        GoneCase{"parent", "child", [](WindowSystem& ws, Hwnd w) { return ws.GetParent(w) == 0; }},
        GoneCase{"top_levels_parent", "top", [](WindowSystem& ws, Hwnd w) { return ws.GetParent(w) == 0; }},
        GoneCase{"parent_or_owner", "child", [](WindowSystem& ws, Hwnd w) { return ws.GetParentOrOwner(w) == 0; }},
        GoneCase{"owner", "owned", [](WindowSystem& ws, Hwnd w) { return ws.GetOwner(w) == 0; }},
        GoneCase{"class_name", "child", [](WindowSystem& ws, Hwnd w) { return Holds(AskClassName(ws, w), "", 0); }},
        GoneCase{"window_text", "child", [](WindowSystem& ws, Hwnd w) { return Holds(AskWindowText(ws, w), "", 0); }},
        GoneCase{"rect", "child", NoRect},
        GoneCase{"attributes", "top", NoAttributes},
        GoneCase{"task", "child", [](WindowSystem& ws, Hwnd w) { return ws.GetWindowTask(w) == 0; }},
        GoneCase{"program", "top", NoProgram},
        GoneCase{"children", "top", [](WindowSystem& ws, Hwnd w) { return ws.GetChildWindows(w).empty(); }}),
    [](const ::testing::TestParamInfo<GoneCase>& info) { return std::string(info.param.name); });

// The task of a program that has ended is found no more, and its module not by its name.
TEST_F(Win32BackendTest, the_task_of_an_ended_program_is_found_no_more) {
    Win32TestWindows windows;
    const Htask task = static_cast<Htask>(windows.Pid());
    TaskEntry taskEntry;
    taskEntry.dwSize = kTaskEntrySize;
    ASSERT_TRUE(ws_.TaskFindHandle(taskEntry, task));
    windows.Stop();
    TaskEntry after;
    after.dwSize = kTaskEntrySize;
    EXPECT_FALSE(ws_.TaskFindHandle(after, task));
    ModuleEntry module;
    module.dwSize = kModuleEntrySize;
    // The name was read into taskEntry while the program still ran.
    EXPECT_FALSE(ws_.ModuleFindName(module, taskEntry.szModule));
    EXPECT_EQ(module.szExePath, "");
}

TEST_F(Win32BackendTest, handles_that_were_never_windows_answer_nothing) {
    for (const Hwnd never : {0, -5, 0x7FFFFFF0}) {
        SCOPED_TRACE(never);
        EXPECT_EQ(ws_.GetParent(never), 0);
        EXPECT_TRUE(ws_.GetChildWindows(never).empty());
        EXPECT_EQ(ws_.GetOwner(never), 0);
        EXPECT_TRUE(Holds(AskClassName(ws_, never), "", 0));
        EXPECT_TRUE(Holds(AskWindowText(ws_, never), "", 0));
        EXPECT_EQ(ws_.GetWindowTask(never), 0);
        EXPECT_TRUE(NoRect(ws_, never));
    }
}

}  // namespace
}  // namespace winops::win32::testing
