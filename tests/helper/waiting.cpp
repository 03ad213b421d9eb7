// The one way the tests wait on another process, each wait with a limit.
#include "helper/waiting.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "helper/pipe.h"

// Waits with a limit on conditions, child processes and pipes, and runs shell commands on top of
// those waits. Limits become deadlines on a steady clock, so the repeated polls and steps of one
// call share a single span of time. RunShell reads the shell's output to its end first, then reaps
// it within what is left of the limit.
extern char** environ;

namespace fensterlot::testing {
namespace {

// Milliseconds left until `deadline`, as poll() takes them: 0 once it has passed.
int MillisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // A negative timeout would make poll() wait forever, so a passed deadline must give 0; the
    // upper bound of one hour (3600000 ms) keeps the value within an int.
    return static_cast<int>(std::clamp<long long>(left, 0, 60 * 60 * 1000));
}

}  // namespace

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const Clock::time_point deadline = Clock::now() + limit;
    // The condition is checked before the clock, so even a limit of 0 gives it one chance.
    while (!condition()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::optional<int> WaitForExit(pid_t pid, std::chrono::milliseconds limit) {
    int status = 0;
    // With WNOHANG, waitpid gives 0 while the child runs and its pid once, when it reaps it. The
    // status is the raw one, to be taken apart with WIFEXITED and the like.
    if (!WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, limit)) return std::nullopt;
    return status;
}

bool ReadToEnd(const std::vector<Output>& outputs, std::chrono::milliseconds limit) {
    const Clock::time_point deadline = Clock::now() + limit;
    std::vector<pollfd> fds;
    for (const Output& output : outputs) fds.push_back({output.fd, POLLIN, 0});
    // Counts the outputs that have not ended; ended ones keep their place in fds, so that index i
    // still matches outputs[i].
    for (std::size_t open = fds.size(); open > 0;) {
        const int ready = poll(fds.data(), fds.size(), MillisecondsLeft(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            // A hang-up can come as POLLHUP without POLLIN, so any event leads to a read, which
            // then gives 0 at the end.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[65536];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                outputs[i].text->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                fds[i].fd = -1;  // poll() passes over it from now on
                --open;
            }
        }
    }
    return true;
}

std::optional<std::string> ReadLine(int fd, std::string& pending, std::chrono::milliseconds limit) {
    const Clock::time_point deadline = Clock::now() + limit;
    for (;;) {
        // Text already read is searched before the pipe is touched: "a\nbc" gives "a" at once and
        // leaves "bc" for the next call.
        const std::size_t newline = pending.find('\n');
        if (newline != std::string::npos) {
            std::string line = pending.substr(0, newline);
            pending.erase(0, newline + 1);
            return line;
        }
        pollfd readable{fd, POLLIN, 0};
        const int ready = poll(&readable, 1, MillisecondsLeft(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return std::nullopt;
        char buffer[4096];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        pending.append(buffer, static_cast<std::size_t>(n));
    }
}

std::optional<int> RunShell(const std::string& command, std::chrono::milliseconds limit, std::string* out) {
    const Clock::time_point deadline = Clock::now() + limit;
    std::string shell = "/bin/sh", dashC = "-c", text = command;
    char* argv[] = {shell.data(), dashC.data(), text.data(), nullptr};
    Pipe output;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    if (out != nullptr) posix_spawn_file_actions_adddup2(&files, output.fds[1], STDOUT_FILENO);
    // A group of its own, so that what the shell starts is killed with it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, shell.c_str(), &files, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    // Our copy of the writing end has to go before reading, or ReadToEnd would never see the end
    // of the pipe.
    close(output.Take(1));
    if (spawned != 0) return -1;
    const auto left = [&] { return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()); };
    std::optional<int> status;
    // Reading comes before waiting: a command that fills the pipe could not end until someone
    // empties it.
    if (out == nullptr || ReadToEnd({{output.fds[0], out}}, left())) status = WaitForExit(pid, left());
    if (!status) {
        // The negative pid addresses the whole group, whose id is the shell's pid; waitpid then
        // reaps the shell.
        kill(-pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return std::nullopt;
    }
    return WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

}  // namespace fensterlot::testing
