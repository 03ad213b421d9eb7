// fensterlot-info.exe as a program under Wine: the particulars, the tree and the chain of parents of the window maker's windows, in UTF-8 bytes exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "win32_child_process.h"
#include "win32_test_windows.h"
#include "winops/win32/windows_api.h"

namespace {

using fensterlot::testing::CommandOutput;
using fensterlot::testing::ProgramBesideThis;
using fensterlot::testing::Quoted;
using fensterlot::testing::ReportedWindow;
using fensterlot::testing::Wide;
using fensterlot::testing::Win32TestWindows;

// Holds standard output only, since no test here looks at the error stream. The exit code starts
// at -1, which differs from the 0, 1 and 2 the tests expect.
struct Outcome {
    long exitCode = -1;
    std::string out;
};

// A Windows process is started from one command line string, so the program's path and each
// argument are quoted on their own and joined with blanks. Without the quoting, a path containing
// a blank would split into two arguments.
Outcome RunInfo(const std::vector<std::string>& arguments) {
    std::wstring commandLine = Quoted(ProgramBesideThis(L"fensterlot-info.exe"));
    for (const std::string& argument : arguments) commandLine += L" " + Quoted(Wide(argument));
    Outcome outcome;
    outcome.out = CommandOutput(commandLine, &outcome.exitCode);
    return outcome;
}

// Only '\n' ends a line, so a '\r' before it stays in the line and makes a comparison fail. "a\nb"
// and "a\nb\n" both give two lines, and empty text gives none.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The cast prints a negative handle as its 32-bit pattern, so -1 becomes 0xffffffff. "0x", eight
// digits and the terminator take 11 of the 16 characters.
std::string Hex(std::int32_t handle) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%x", static_cast<unsigned>(handle));
    return hex;
}

// Only the letters A to Z change. The bytes of a multi-byte UTF-8 character are all above 0x7F and
// pass through untouched.
std::string AsciiLower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Doubles each backslash, so C:\a becomes C:\\a. Nothing else is escaped, which is enough for a
// path without quotes or control characters.
std::string JsonEscapedPath(const std::string& path) {
    std::string out;
    for (const char c : path) out += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return out;
}

// Window handles carry 32 significant bits, so the cut to 32 bits loses nothing and gives the
// number the program prints.
std::int32_t Desktop() { return HandleToLong(GetDesktopWindow()); }

// The browser's line for the desktop window, its caption as it answers WM_GETTEXT (Wine's virtual
// desktop has one, which neither GetWindowTextW nor InternalGetWindowText gives).
std::string DesktopLine() {
    wchar_t caption[256] = {};
    // Receives the answer to the message, the number of characters copied. It stays 0 when the
    // desktop does not answer within the five seconds, and the line then says "(none)".
    DWORD_PTR length = 0;
    SendMessageTimeoutW(GetDesktopWindow(), WM_GETTEXT, 256, reinterpret_cast<LPARAM>(caption), SMTO_ABORTIFHUNG,
                        5000, &length);
    const std::string text = length > 0 ? fensterlot::testing::Utf8(caption) : "(none)";
    return "Classname:#32769/Caption:" + text + "/HWND: " + std::to_string(Desktop());
}

// The browser's line for a window, at a depth.
std::string TreeLine(int level, const ReportedWindow& w) {
    // Two blanks for each level: level 0 starts at the margin, level 2 after four blanks. The
    // window's text is taken as it is, with no fallback for an empty one.
    return std::string(2 * static_cast<std::size_t>(level), ' ') + "Classname:" + w.className + "/Caption:" + w.text +
           "/HWND: " + std::to_string(w.handle);
}

// The screen position of a point of a window's inside.
std::pair<int, int> ScreenPoint(std::int32_t handle, int x, int y) {
    // ClientToScreen overwrites the point in place, so x and y go in relative to the window's
    // inside and come out relative to the screen.
    POINT point{x, y};
    ClientToScreen(static_cast<HWND>(LongToHandle(handle)), &point);
    return {point.x, point.y};
}

// Puts the window above its siblings. The flags make the call ignore the zeros for place and size
// and leave the activation alone, so only the stacking order changes.
void Raise(std::int32_t handle) {
    SetWindowPos(static_cast<HWND>(LongToHandle(handle)), HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

TEST(InfoWin32, window_prints_the_seven_particulars_in_utf8_with_bare_line_ends) {
    Win32TestWindows windows({L"--at", L"130,120,360,240"});
    const ReportedWindow& top = windows.Window("top");
    const std::string pid = std::to_string(windows.Pid());
    const std::string path = AsciiLower(windows.Path());
    ASSERT_NE(path, windows.Path());

    const Outcome text = RunInfo({"window", std::to_string(top.handle)});
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_EQ(text.out, "Taskhandle: " + pid + "\n" +
                            "hWnd:  " + std::to_string(top.handle) + " (" + Hex(top.handle) + ")\n" +
                            "Klassenname: FensterlotTestTop\n" +
                            "Parenthwnd:  0 (0x0)\n" +
                            "Modulname: fensterlot-win32-windows\n" +
                            "Programmpfad: " + path + "\n" +
                            "Fenstertext: Fenster \xC3\x84\xC3\xB6\xC3\xBC \xE2\x9C\x93\n");

    const ReportedWindow& child = windows.Window("child");
    const Outcome json = RunInfo({"window", "--json", Hex(child.handle)});
    EXPECT_EQ(json.exitCode, 0);
    EXPECT_EQ(json.out, "{\"task\":" + pid + ",\"handle\":" + std::to_string(child.handle) +
                            ",\"class\":\"Edit\",\"parent\":" + std::to_string(top.handle) +
                            ",\"owner\":0,\"module\":\"fensterlot-win32-windows\",\"path\":\"" + JsonEscapedPath(path) +
                            "\",\"text\":\"Kind \xC3\x84\xC3\xB6\xC3\xBC \xE2\x9C\x93\",\"x\":" +
                            std::to_string(child.left) + ",\"y\":" + std::to_string(child.top) +
                            ",\"width\":" + std::to_string(child.right - child.left) +
                            ",\"height\":" + std::to_string(child.bottom - child.top) +
                            ",\"border_width\":0,\"map_state\":\"viewable\",\"instance\":null}\n");
}

// Parenthwnd is what GetParent answers: a child window's parent, an owned popup's owner, and 0 for
// a top-level window that has no owner, never the desktop. JSON gives the containing window, as
// the tree goes, and the owner beside it.
TEST(InfoWin32, parenthwnd_is_the_parent_or_the_owner_and_json_gives_both_apart) {
    Win32TestWindows windows({L"--at", L"100,100,300,200", L"--owned"});
    const std::int32_t top = windows.Id("top");
    struct Case {
        const char* name;
        std::int32_t shown;   // Parenthwnd
        std::int32_t parent;  // JSON's
        std::int32_t owner;
    };
    for (const Case& c : {Case{"top", 0, Desktop(), 0}, Case{"owned", top, Desktop(), top}, Case{"child", top, top, 0}}) {
        SCOPED_TRACE(c.name);
        const std::string handle = std::to_string(windows.Id(c.name));
        const Outcome text = RunInfo({"window", handle});
        EXPECT_EQ(text.exitCode, 0);
        ASSERT_GE(Lines(text.out).size(), 4u) << text.out;
        EXPECT_EQ(Lines(text.out)[3], "Parenthwnd:  " + std::to_string(c.shown) + " (" + Hex(c.shown) + ")");
        const Outcome json = RunInfo({"window", "--json", handle});
        EXPECT_EQ(json.exitCode, 0);
        EXPECT_NE(json.out.find(",\"parent\":" + std::to_string(c.parent) + ",\"owner\":" + std::to_string(c.owner) +
                                ",\"module\":"),
                  std::string::npos)
            << json.out;
    }
}

TEST(InfoWin32, at_names_the_deepest_window_under_the_point) {
    Win32TestWindows windows({L"--at", L"100,100,400,300"});
    for (const char* name : {"child", "top"}) {
        SCOPED_TRACE(name);
        // The edit control's inside, and the top window's inside below its controls.
        const auto [x, y] = std::string(name) == "child" ? ScreenPoint(windows.Id("child"), 4, 4)
                                                         : ScreenPoint(windows.Id("top"), 300, 150);
        const Outcome at = RunInfo({"at", std::to_string(x), std::to_string(y)});
        EXPECT_EQ(at.exitCode, 0);
        // Asking by point must give the same bytes as asking by handle. The second line is then
        // checked by itself, so that two equal but wrong answers cannot pass.
        EXPECT_EQ(at.out, RunInfo({"window", std::to_string(windows.Id(name))}).out);
        ASSERT_GE(Lines(at.out).size(), 2u) << at.out;
        EXPECT_EQ(Lines(at.out)[1], "hWnd:  " + std::to_string(windows.Id(name)) + " (" + Hex(windows.Id(name)) + ")");
    }
}

TEST(InfoWin32, tree_lists_the_children_top_first_and_the_whole_tree_starts_at_the_desktop) {
    Win32TestWindows windows;
    const ReportedWindow &top = windows.Window("top"), &child = windows.Window("child"), &label = windows.Window("label");
    // Each control is raised once, so the expected order must follow the stacking and cannot come
    // from the order in which the controls were made.
    for (const auto& [raised, below] : {std::pair{&label, &child}, std::pair{&child, &label}}) {
        SCOPED_TRACE(raised->className + " raised");
        Raise(raised->handle);
        const std::vector<std::string> expected{TreeLine(0, top), TreeLine(1, *raised), TreeLine(1, *below)};
        const Outcome tree = RunInfo({"tree", std::to_string(top.handle)});
        EXPECT_EQ(tree.exitCode, 0);
        EXPECT_EQ(Lines(tree.out), expected);
        EXPECT_EQ(tree.out.find('\r'), std::string::npos);

        const Outcome whole = RunInfo({"tree"});
        EXPECT_EQ(whole.exitCode, 0);
        const std::vector<std::string> all = Lines(whole.out);
        ASSERT_FALSE(all.empty());
        EXPECT_EQ(all.front(), DesktopLine());
        // Below the desktop the same three lines stand one level deeper. They are searched for as
        // an unbroken run, because windows of others may come before or after them.
        const std::vector<std::string> shifted{TreeLine(1, top), TreeLine(2, *raised), TreeLine(2, *below)};
        EXPECT_NE(std::search(all.begin(), all.end(), shifted.begin(), shifted.end()), all.end()) << whole.out;
    }
}

TEST(InfoWin32, ancestors_go_from_the_window_up_to_the_desktop) {
    Win32TestWindows windows;
    const Outcome ancestors = RunInfo({"ancestors", std::to_string(windows.Id("child"))});
    EXPECT_EQ(ancestors.exitCode, 0);
    // The chain is flat: each line is written at level 0, however deep its window lies.
    EXPECT_EQ(Lines(ancestors.out), (std::vector<std::string>{
                                        TreeLine(0, windows.Window("child")),
                                        TreeLine(0, windows.Window("top")),
                                        DesktopLine(),
                                    }));
}

TEST(InfoWin32, a_handle_naming_no_window_exits_1_without_output) {
    Win32TestWindows windows;
    const std::int32_t gone = windows.Id("top");
    // Once the window program has ended, the remembered handle names nothing any more.
    windows.Stop();
    for (const std::vector<std::string>& args : {std::vector<std::string>{"window", std::to_string(gone)},
                                                 std::vector<std::string>{"--json", "tree", Hex(gone)},
                                                 std::vector<std::string>{"ancestors", "0x7ffffff0"}}) {
        SCOPED_TRACE(args.back());
        const Outcome outcome = RunInfo(args);
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_EQ(outcome.out, "");
    }
    // An unknown command exits with 2, which keeps wrong usage apart from a handle that names no
    // window.
    const Outcome usage = RunInfo({"fenster"});
    EXPECT_EQ(usage.exitCode, 2);
}

}  // namespace

namespace {

// The next line of the watch that is not about another window; empty after 10 s without one.
std::string NextLineAbout(fensterlot::testing::Win32ChildProcess& watch, std::int32_t window, DWORD milliseconds = 10000) {
    const std::string about = "HWND: " + std::to_string(window) + " ";
    const ULONGLONG deadline = GetTickCount64() + milliseconds;
    std::string line;
    while (GetTickCount64() < deadline)
        if (watch.ReadLine(line, static_cast<DWORD>(deadline - GetTickCount64())) && line.find(about) != std::string::npos)
            return line;
    return {};
}

}  // namespace

// fensterlot-info watch HANDLE against the window maker's windows, changed from outside: each
// change comes as one line, in the order made, until the window goes.
TEST(InfoWin32, watch_tells_each_change_of_the_subtree_as_one_line) {
    Win32TestWindows windows;
    const std::int32_t top = windows.Id("top"), child = windows.Id("child"), label = windows.Id("label");
    HWND topWindow = static_cast<HWND>(LongToHandle(top));
    fensterlot::testing::Win32ChildProcess watch(Quoted(ProgramBesideThis(L"fensterlot-info.exe")) + L" watch " +
                                                 std::to_wstring(top));
    ASSERT_TRUE(watch.Started());
    const auto tail = [](std::int32_t hwnd, const std::string& what) {
        return "HWND: " + std::to_string(hwnd) + " (" + Hex(hwnd) + ") " + what;
    };
    const auto endsWith = [](const std::string& line, const std::string& end) {
        return line.size() >= end.size() && line.compare(line.size() - end.size(), end.size(), end) == 0;
    };

    // Moved until the watch tells it: a move made before the watch has begun is no change to it.
    std::string line;
    int x = 150;
    for (; x < 170 && line.empty(); ++x) {
        SetWindowPos(topWindow, nullptr, x, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        line = NextLineAbout(watch, top, 500);
    }
    ASSERT_FALSE(line.empty()) << "the watch told no move";
    EXPECT_TRUE(endsWith(line, tail(top, "moved " + std::to_string(x - 1) + ",120 400x300"))) << line;
    EXPECT_GT(std::stoll(line), 1'700'000'000'000LL) << "the time of the change, in milliseconds since 1970";

    SetWindowTextW(topWindow, L"Neu \"\u00c4\u00f6\" \u2713");
    line = NextLineAbout(watch, top);
    EXPECT_TRUE(endsWith(line, tail(top, "property WindowText(UTF-16) = \"Neu \\\"Äö\\\" ✓\""))) << line;

    ShowWindowAsync(static_cast<HWND>(LongToHandle(label)), SW_HIDE);
    line = NextLineAbout(watch, label);
    EXPECT_TRUE(endsWith(line, tail(label, "unmapped"))) << line;

    // Closed: its children go first, then the window itself.
    PostMessageW(topWindow, WM_CLOSE, 0, 0);
    std::vector<std::string> gone;
    for (std::string next; gone.size() < 3 && watch.ReadLine(next, 10000);) gone.push_back(next);
    ASSERT_EQ(gone.size(), 3u);
    EXPECT_TRUE(endsWith(gone[2], tail(top, "destroyed"))) << gone[2];
    const bool children = (endsWith(gone[0], tail(child, "destroyed")) && endsWith(gone[1], tail(label, "destroyed"))) ||
                          (endsWith(gone[0], tail(label, "destroyed")) && endsWith(gone[1], tail(child, "destroyed")));
    EXPECT_TRUE(children) << gone[0] << "\n" << gone[1];
    watch.Kill();
}
