// fensterlot-info watch's loop over a scripted window system: the lines in order and flushed as told, and how it ends.
#include "cli/watch_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include "cli/watch_writer.h"
#include "helper/pipe.h"
#include "helper/waiting.h"
#include "winops/sim/sim_desktop.h"

namespace cli {
namespace {

using fensterlot::testing::Pipe;
using winops::WindowChange;
using Kind = WindowChange::Kind;

constexpr std::int64_t kMoment = 1767366896123;

// What the window system does once it has given its last batch.
enum class AfterLast { AskToEnd, Break, HangUp };

// The simulated desktop, following changes from a script: the first batch is held in its queue
// before the watch waits (so only the take before the first wait finds it), each further one
// turns the event descriptor readable once the batch before it has been taken.
class ScriptedDesktop : public winops::sim::SimDesktop {
public:
    ScriptedDesktop(std::vector<std::vector<WindowChange>> batches, AfterLast afterLast, int endWriter)
        : batches_(std::move(batches)), afterLast_(afterLast), endWriter_(endWriter) {
        fcntl(events_.fds[0], F_SETFL, O_NONBLOCK);
    }

    bool Watch(winops::Hwnd top) override {
        watched = top;
        return follows;
    }
    int EventDescriptor() const override { return events_.fds[0]; }
    std::vector<WindowChange> TakeChanges() override {
        char drained[64];
        while (read(events_.fds[0], drained, sizeof drained) > 0) {
        }
        if (onTake) onTake();
        ++takes;
        if (next_ >= batches_.size()) return {};
        std::vector<WindowChange> batch = batches_[next_++];
        if (next_ < batches_.size()) {
            // A take that waited for answers may read the next events into the window system's
            // own queue: then nothing turns readable.
            if (!(queuesWhileTaking && !batch.empty())) Signal(events_.fds[1]);
        } else {
            switch (afterLast_) {
                case AfterLast::AskToEnd: Signal(endWriter_); break;
                case AfterLast::Break: broken = true; break;
                case AfterLast::HangUp: close(events_.Take(1)); break;
            }
        }
        return batch;
    }

    bool follows = true;
    bool queuesWhileTaking = false;
    bool broken = false;
    std::optional<winops::Hwnd> watched;
    int takes = 0;
    std::function<void()> onTake;

private:
    static void Signal(int fd) {
        if (fd >= 0 && write(fd, "x", 1) != 1) std::abort();
    }

    std::vector<std::vector<WindowChange>> batches_;
    std::size_t next_ = 0;
    AfterLast afterLast_;
    int endWriter_;
    Pipe events_;
};

WindowChange Change(Kind kind, winops::Hwnd window) {
    WindowChange change;
    change.kind = kind;
    change.window = window;
    return change;
}

WindowChange Moved(winops::Hwnd window, int x) {
    WindowChange change = Change(Kind::MovedOrResized, window);
    change.rect = {x, 0, x + 10, 10};
    return change;
}

WindowChange Named(winops::Hwnd window, std::string title) {
    WindowChange change = Change(Kind::PropertyChanged, window);
    change.property = "WM_NAME";
    change.type = "STRING";
    change.value = "\"" + title + "\"";
    change.size = title.size();
    return change;
}

// Four takes: the second finds nothing.
const std::vector<std::vector<WindowChange>> kScript{
    {Change(Kind::Created, 0x1234), Change(Kind::Mapped, 0x1234)},
    {},
    {Named(0x1234, "eins"), Moved(0x1234, 5)},
    {Change(Kind::Destroyed, 0x1234)},
};

// The output as it has reached the stream's destination: what has been flushed.
class FlushedText : public std::stringbuf {
public:
    std::string flushed;

protected:
    int sync() override {
        flushed = str();
        return 0;
    }
};

// A watch over the script, ended by the end descriptor at the latest after 20 s.
class WatchLoop : public testing::Test {
protected:
    // Runs the watch of `args` on a desktop that holds the window 0x1234 and follows `script`;
    // `prepare` may change the desktop first.
    int Run(std::vector<std::string_view> args, AfterLast afterLast,
            const std::function<void(ScriptedDesktop&)>& prepare = {}) {
        desktop.emplace(kScript, afterLast, end.fds[1]);
        desktop->AddWindow(0, {0x1234, "Notepad", "Editor", {10, 10, 310, 210}, true, 0x1A2B});
        if (prepare) prepare(*desktop);
        const auto parsed = ParseCommandLine(args);
        EXPECT_TRUE(std::holds_alternative<Command>(parsed));
        WatchSession session;
        session.endDescriptor = end.fds[0];
        session.broken = [this] { return desktop->broken; };
        session.lostLine = "Die Verbindung zum X-Server ist abgebrochen.\n";
        session.now = [this] { return kMoment + moments++; };
        // Whatever goes wrong, the watch ends.
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
        std::thread deadline([&] {
            std::unique_lock lock(mutex);
            if (!ended.wait_for(lock, std::chrono::seconds(20), [&] { return done; })) {
                timedOut = true;
                static_cast<void>(write(end.fds[1], "x", 1));
            }
        });
        const int code = RunWatch(std::get<Command>(parsed), *desktop, session, *out, err);
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        ended.notify_one();
        deadline.join();
        return code;
    }

    // The text lines of the script's first `batches` batches.
    static std::string TextLines(std::size_t batches) {
        std::string lines;
        std::int64_t moment = kMoment;
        for (std::size_t i = 0; i < batches && i < kScript.size(); ++i)
            for (const WindowChange& change : kScript[i]) lines += WatchTextLine(change, moment++);
        return lines;
    }

    Pipe end;
    std::optional<ScriptedDesktop> desktop;
    FlushedText output;
    std::unique_ptr<std::ostream> out = std::make_unique<std::ostream>(&output);
    std::ostringstream err;
    std::int64_t moments = 0;
    bool timedOut = false;
};

TEST_F(WatchLoop, writes_the_lines_of_every_take_in_order_and_ends_at_the_request) {
    ASSERT_EQ(Run({"watch"}, AfterLast::AskToEnd), kExitOk);
    EXPECT_FALSE(timedOut) << "the watch did not end at the end request";
    EXPECT_EQ(desktop->watched, 0) << "the whole screen is watched as 0";
    EXPECT_EQ(output.flushed,
              "1767366896123 HWND: 4660 (0x1234) created 0,0 0x0 parent: 0 (0x0)\n"
              "1767366896124 HWND: 4660 (0x1234) mapped\n"
              "1767366896125 HWND: 4660 (0x1234) property WM_NAME(STRING) = \"eins\"\n"
              "1767366896126 HWND: 4660 (0x1234) moved 5,0 10x10\n"
              "1767366896127 HWND: 4660 (0x1234) destroyed\n");
    EXPECT_EQ(err.str(), "");
}

// The first batch is only found by the take before the first wait; at take k, the lines of the
// takes before it have been flushed.
TEST_F(WatchLoop, takes_before_it_waits_and_flushes_each_take_before_the_next) {
    std::vector<std::string> flushedAtTake;
    ASSERT_EQ(Run({"watch"}, AfterLast::AskToEnd,
                  [&](ScriptedDesktop& d) { d.onTake = [&] { flushedAtTake.push_back(output.flushed); }; }),
              kExitOk);
    EXPECT_FALSE(timedOut) << "the watch waited before taking what was queued";
    ASSERT_EQ(flushedAtTake.size(), kScript.size());
    for (std::size_t k = 0; k < kScript.size(); ++k) EXPECT_EQ(flushedAtTake[k], TextLines(k)) << "take " << k;
}

TEST_F(WatchLoop, after_a_take_that_told_changes_it_takes_again_before_it_waits) {
    ASSERT_EQ(Run({"watch"}, AfterLast::AskToEnd, [](ScriptedDesktop& d) { d.queuesWhileTaking = true; }), kExitOk);
    EXPECT_FALSE(timedOut) << "the watch waited while changes were queued";
    EXPECT_EQ(output.flushed, TextLines(kScript.size()));
}

TEST_F(WatchLoop, json_lines_are_one_object_each) {
    ASSERT_EQ(Run({"--json", "watch", "0x1234"}, AfterLast::AskToEnd), kExitOk);
    EXPECT_EQ(desktop->watched, 0x1234);
    const std::string& lines = output.flushed;
    EXPECT_EQ(lines.substr(0, lines.find('\n') + 1),
              R"({"time":1767366896123,"window":4660,"change":"created","x":0,"y":0,"width":0,"height":0,"parent":0})"
              "\n");
    std::size_t count = 0;
    for (std::size_t at = 0; at < lines.size(); at = lines.find('\n', at) + 1) {
        EXPECT_EQ(lines[at], '{');
        EXPECT_EQ(lines[lines.find('\n', at) - 1], '}');
        ++count;
    }
    EXPECT_EQ(count, 5u);
}

// The connection breaking, as the window system tells it or as its descriptor hangs up: the lines
// told until then, then the one line, exit code 1.
TEST_F(WatchLoop, a_broken_connection_ends_it_with_the_line_after_the_lines_told) {
    for (AfterLast how : {AfterLast::Break, AfterLast::HangUp}) {
        SCOPED_TRACE(how == AfterLast::Break ? "broken" : "hung up");
        output.str({});
        output.flushed.clear();
        err.str({});
        moments = 0;
        EXPECT_EQ(Run({"watch"}, how), kExitNoWindow);
        EXPECT_FALSE(timedOut) << "the watch went on after the connection broke";
        EXPECT_EQ(output.flushed, TextLines(kScript.size()));
        EXPECT_EQ(err.str(), "fensterlot-info: Die Verbindung zum X-Server ist abgebrochen.\n");
    }
}

TEST_F(WatchLoop, a_handle_that_names_no_window_is_said_as_the_other_commands_say_it) {
    EXPECT_EQ(Run({"watch", "0x7ffe"}, AfterLast::AskToEnd), kExitNoWindow);
    EXPECT_EQ(err.str(), "fensterlot-info: kein Fenster mit dem Handle »0x7ffe«\n");
    EXPECT_EQ(desktop->watched, std::nullopt) << "watched a window that is not there";
    EXPECT_EQ(output.str(), "");
}

TEST_F(WatchLoop, a_window_system_that_follows_no_changes_says_so) {
    EXPECT_EQ(Run({"watch"}, AfterLast::AskToEnd, [](ScriptedDesktop& d) { d.follows = false; }), kExitNoWindow);
    EXPECT_EQ(err.str(), "fensterlot-info: " + std::string(kNoWatchHere) + "\n");
    EXPECT_EQ(desktop->takes, 0);
    EXPECT_EQ(output.str(), "");
}

TEST_F(WatchLoop, output_that_fails_ends_it_without_a_word) {
    out->setstate(std::ios::badbit);
    EXPECT_EQ(Run({"watch", "0x1234"}, AfterLast::AskToEnd), kExitNoWindow);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(desktop->takes, 1) << "went on after its output had failed";
}

// SIGTERM and SIGINT, sent to a child process that runs the watch on the platform's way of waiting.
class FakePlatform : public InfoPlatform {
public:
    explicit FakePlatform(winops::WindowSystem& ws) : ws_(ws) {}
    winops::WindowSystem& ws() override { return ws_; }
    winops::Hwnd Root() override { return 0; }
    bool Broken() const override { return false; }
    std::string_view LostLine() const override { return {}; }

private:
    winops::WindowSystem& ws_;
};

// A stream onto a descriptor: what the child writes goes straight into the pipe.
class DescriptorBuffer : public std::streambuf {
public:
    explicit DescriptorBuffer(int fd) : fd_(fd) {}

protected:
    int overflow(int c) override {
        const char ch = static_cast<char>(c);
        return c == EOF || write(fd_, &ch, 1) == 1 ? 0 : EOF;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override { return write(fd_, s, static_cast<std::size_t>(n)); }

private:
    int fd_;
};

TEST(WatchOnPlatform, sigterm_and_sigint_end_it_with_exit_code_0) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        Pipe lines;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(lines.Take(0));
            // The script's first batch, then nothing more: the watch waits until the signal comes.
            ScriptedDesktop desktop({{Change(Kind::Mapped, 0x1234)}, {}}, AfterLast::Break, -1);
            FakePlatform platform(desktop);
            DescriptorBuffer buffer(lines.fds[1]);
            std::ostream out(&buffer);
            std::ostringstream err;
            const auto parsed = ParseCommandLine(std::vector<std::string_view>{"watch"});
            _exit(RunWatchOnPlatform(std::get<Command>(parsed), platform, out, err));
        }
        close(lines.Take(1));
        std::string pending;
        const auto line = fensterlot::testing::ReadLine(lines.fds[0], pending, std::chrono::seconds(20));
        if (!line) kill(child, SIGKILL);
        ASSERT_TRUE(line) << "no line from the watch within 20 s";
        EXPECT_NE(line->find(" HWND: 4660 (0x1234) mapped"), std::string::npos) << *line;
        kill(child, signal);
        const auto status = fensterlot::testing::WaitForExit(child, std::chrono::seconds(20));
        if (!status) kill(child, SIGKILL), fensterlot::testing::WaitForExit(child, std::chrono::seconds(20));
        ASSERT_TRUE(status) << "the watch still ran 20 s after the signal";
        ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
        EXPECT_EQ(WEXITSTATUS(*status), kExitOk);
    }
}

}  // namespace
}  // namespace cli
