// An X server of the test's own that the test stops and kills, a relay that holds its answers back, and a program run on it.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "helper/pipe.h"
#include "helper/waiting.h"
#include "helper/x_client_relay.h"

namespace fensterlot::testing {

// Xvfb on a free display, started with -displayfd: the constructor returns once it takes
// connections (throws std::runtime_error if it never does). The destructor kills it if the test
// has not.
class OwnXServer {
public:
    OwnXServer();
    ~OwnXServer();
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    // ":N", for DISPLAY.
    const std::string& Display() const { return display_; }
    // Stops the server (SIGSTOP): from now on it answers nobody, and a client that waits for an
    // answer waits until the server is killed.
    void Freeze();
    // Kills the server (SIGKILL), waits until it is gone, and gives the moment of the kill.
    Clock::time_point Kill();

private:
    pid_t pid_ = -1;
    std::string display_;
};

// Passes one client's connection on to the server of `serverDisplay`, from a display of its own.
// After the connection setup it lets `answerBytes` bytes of the server's answers through and holds
// back the rest: the client then waits, as on a server that has stopped, at a point of its work
// fixed by that count. When the server hangs up, the relay hangs up on the client.
class AnswerHoldingRelay : XClientRelay::Watcher {
public:
    AnswerHoldingRelay(const std::string& serverDisplay, std::size_t answerBytes);

    // ":M", for the client's DISPLAY.
    const std::string& Display() const { return relay_.Display(); }
    // Whether answers are being held back: the client has asked for more than it may have, and
    // what it does next it does without them.
    bool HoldsAnswers() const { return holdsAnswers_; }

private:
    void FromClient(std::size_t) override {}
    std::size_t FromServer(const char* data, std::size_t size) override;

    std::size_t answerBytes_;
    // The setup reply's first 8 bytes, which give its length, and what has reached the client.
    unsigned char head_[8] = {};
    std::size_t headSeen_ = 0;
    std::size_t passed_ = 0;
    std::optional<std::size_t> limit_;
    std::atomic<bool> holdsAnswers_{false};
    XClientRelay relay_;  // last: its thread has ended before the state above goes
};

// A program started with `arguments` on the X display `display`, in an environment of its own (a
// private XDG_RUNTIME_DIR, no XAUTHORITY); its stdout and stderr are read as they come, and its
// stdin is ours to write to. The destructor kills it if it still runs.
class ChildProgram {
public:
    ChildProgram(const std::string& path, const std::vector<std::string>& arguments, const std::string& display);
    // The same with the window-system variables of `environment` ("NAME=value": DISPLAY,
    // WAYLAND_DISPLAY, ...) in place of the test's own; XDG_RUNTIME_DIR is always a fresh one.
    ChildProgram(const std::string& path, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment);
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    bool Running();
    // Sends the signal to the program, while it runs.
    void Signal(int signal);
    // The write calls the program has made so far (/proc/PID/io syscw): each flush of its requests
    // to the X server is one.
    long WriteCalls() const;
    // Writes `text` to its stdin; false once it no longer reads.
    bool Send(const std::string& text);
    // The next line it writes to stdout, without the newline, once it is whole; nullopt if none
    // comes within `limit` or its stdout ends first. The lines taken are left out of End::out.
    std::optional<std::string> NextLine(std::chrono::milliseconds limit);
    // What it has written to stderr so far, for a failure's message.
    std::string ErrSoFar();

    struct End {
        Clock::time_point at;  // when the test saw it end, within a millisecond
        int exitCode = -1;     // -1 when a signal ended it
        std::string out;
        std::string err;
    };
    // Waits until the program has ended and both outputs have reached their end (a process it
    // started may hold them), at most `limit`; nullopt if that has not come by then.
    std::optional<End> WaitForEnd(std::chrono::milliseconds limit);

private:
    void ReadOutputs(int outFd, int errFd);
    bool OutputsEnded();

    pid_t pid_ = -1;
    std::optional<End> end_;
    std::string runtimeDir_;
    int input_ = -1;  // our end of its stdin
    Pipe stopReading_;
    std::mutex mutex_;
    std::string out_, err_;
    bool outputsEnded_ = false;
    std::thread reader_;
};

}  // namespace fensterlot::testing
