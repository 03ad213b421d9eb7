// fensterlot-highlight run as a program: it outlines the window for a moment, and refuses what is no window.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "helper/waiting.h"
#include "winops/x11/backend_fixture.h"

// Runs the highlight program as a child process on the X display and judges it by screen pixels,
// the root window's children, its exit code and its stderr. Tool holds the child's process id and
// the read end of its stderr pipe; once Wait or Kill has seen the child end, the destructor leaves
// the process alone, otherwise it kills it. The outline tests record the screen before they start
// the tool, poll with a deadline until the outline shows, and compare again after the end.
extern char** environ;

namespace winops::x11::testing {
namespace {

// The tool running with those arguments, its stderr taken into a pipe.
class Tool {
public:
    explicit Tool(std::vector<std::string> arguments) {
        int fds[2];
        if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        arguments.insert(arguments.begin(), FENSTERLOT_HIGHLIGHT);
        std::vector<char*> argv;
        // The pointers lead into the strings of `arguments`, so the program path goes in first and
        // the vector stays unchanged until the spawn has returned.
        for (std::string& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int spawned = posix_spawn(&pid_, FENSTERLOT_HIGHLIGHT, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent gives up its copy of the write end, because a read reaches the end of the
        // pipe only when no writer is left.
        close(fds[1]);
        stderr_ = fds[0];
        // -1 means no child. Kill and the destructor test for a positive id first, since kill with
        // -1 would signal every process this user may reach.
        if (spawned != 0) pid_ = -1;
    }
    // A copy would kill the same process and close the same descriptor a second time.
    Tool(const Tool&) = delete;
    Tool& operator=(const Tool&) = delete;
    ~Tool() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(stderr_);
    }

    // Waits for the end, at most 20 s; the exit code (-1 for a signal, -2 when it still ran then),
    // and stderr in `text`.
    int Wait(std::string& text) {
        // The pipe is drained before the exit is awaited, so a tool that writes much cannot block
        // on a full pipe. If the reading ran out of time, the exit status gets no further wait.
        const bool ended = fensterlot::testing::ReadToEnd({{stderr_, &text}}, std::chrono::seconds(20));
        const std::optional<int> status =
            fensterlot::testing::WaitForExit(pid_, ended ? std::chrono::seconds(5) : std::chrono::seconds(0));
        if (!status) return -2;  // the destructor kills it
        pid_ = -1;
        return WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
    }

    // Sends the signal and waits for the end, at most 5 s (the destructor kills it after that).
    void Kill(int signal) {
        if (pid_ <= 0) return;
        kill(pid_, signal);
        // If the tool outlives the 5 s, pid_ keeps its value and the destructor still finds it.
        if (fensterlot::testing::WaitForExit(pid_, std::chrono::seconds(5))) pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int stderr_ = -1;
};

TEST_F(BackendTest, highlight_tool_outlines_the_window_for_a_moment_and_leaves_the_screen_as_it_was) {
    TestWindows windows({"--geometry", "200x100+300+300"});
    Rect outer;
    ASSERT_TRUE(ws_->GetWindowRect(static_cast<Hwnd>(windows.Id("top")), outer));
    const ScreenPixels before = SettledScreen();

    // The handle goes in as hexadecimal, for example 0x1e00003; a 32-bit id has at most 8 digits,
    // so the buffer of 16 suffices.
    Tool tool({"0x" + [&] {
                   char hex[16];
                   std::snprintf(hex, sizeof hex, "%x", windows.Id("top"));
                   return std::string(hex);
               }(),
               "1.5"});
    bool outlined = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!outlined && std::chrono::steady_clock::now() < deadline) {
        const ScreenPixels now = Screen();
        // Two pixels tell a ring from a filled area: the outer corner must have changed while the
        // point 50 pixels further in, both ways, has not.
        outlined = now.At(outer.left, outer.top) != before.At(outer.left, outer.top) &&
                   now.At(outer.left + 50, outer.top + 50) == before.At(outer.left + 50, outer.top + 50);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(outlined) << "the outline never showed";
    std::string text;
    EXPECT_EQ(tool.Wait(text), 0);
    EXPECT_EQ(text, "");
    const ScreenPixels after = ScreenOnce([&](const ScreenPixels& now) { return now == before; });
    EXPECT_TRUE(after == before) << "the outline stayed behind";
}

// SIGTERM lets the tool take the outline away itself; after SIGKILL the server takes its windows
// away with its connection, and what lay beneath repaints itself.
TEST_F(BackendTest, highlight_tool_ended_by_a_signal_while_the_outline_shows_leaves_nothing_behind) {
    for (const int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal);
        TestWindows windows({"--geometry", "200x100+300+300"});
        // Taken once the test's own windows exist, so that these do not count as new children
        // later.
        const std::vector<xcb_window_t> childrenBefore = RootChildren();
        const ScreenPixels before = SettledScreen();
        // 60 seconds is far longer than the waits below, so an end within them comes from the
        // signal and not from the duration.
        Tool tool({std::to_string(windows.Id("top")), "60"});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (NewRootChildren(childrenBefore).empty() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_FALSE(NewRootChildren(childrenBefore).empty()) << "the outline never showed";
        // A window can exist before anything of it is on the screen, so the pixels are awaited
        // separately.
        EXPECT_NE(ScreenOnce([&](const ScreenPixels& now) { return now != before; }), before)
            << "the outline never showed";

        tool.Kill(signal);
        const auto gone = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // After SIGKILL the server removes the windows in its own time, once it notices the closed
        // connection, hence the polling.
        while (!NewRootChildren(childrenBefore).empty() && std::chrono::steady_clock::now() < gone)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(NewRootChildren(childrenBefore), std::vector<xcb_window_t>{}) << "an outline window stayed";
        const ScreenPixels after = ScreenOnce([&](const ScreenPixels& now) { return now == before; });
        EXPECT_TRUE(after == before) << "the outline stayed behind";
        EXPECT_TRUE(after == RepaintedScreen()) << "the outline stayed behind";
    }
}

TEST_F(BackendTest, highlight_tool_refuses_what_is_no_window_in_one_line) {
    TestWindows windows;
    // The id is read while the window lives; after Stop it is a well-formed handle that names
    // nothing.
    const std::string gone = std::to_string(windows.Id("top"));
    windows.Stop();
    // Here -200 comes without "--" and must still be read as a handle: the message expected is the
    // one for a missing window, not one about usage.
    for (const std::string& argument : {gone, std::string("0"), std::string("-200")}) {
        SCOPED_TRACE(argument);
        Tool tool({argument});
        std::string text;
        EXPECT_EQ(tool.Wait(text), 1);
        EXPECT_EQ(text, "fensterlot-highlight: kein Fenster mit dem Handle »" + argument + "«\n");
    }
}

}  // namespace
}  // namespace winops::x11::testing
