// The one way the tests wait on another process: every wait has a limit and says whether what it
// waited for came, so that the caller's assertion can name what did not.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fensterlot::testing {

using Clock = std::chrono::steady_clock;

// Checks `condition` every millisecond until it holds or `limit` has passed; says whether it holds.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(20));

// Waits until the child `pid` has ended and reaps it; its wait status, nullopt if it still runs
// after `limit` (it is left running).
std::optional<int> WaitForExit(pid_t pid, std::chrono::milliseconds limit);

// One of a child's outputs: the reading end of a pipe, and the text read from it so far.
struct Output {
    int fd;
    std::string* text;
};
// Reads every output until its end (the writers have all closed it), appending to its text; false
// if an end has not come within `limit` (what came until then is kept).
bool ReadToEnd(const std::vector<Output>& outputs, std::chrono::milliseconds limit);

// The next line that `fd` gives, without its newline: from `pending` (what was read past the last
// line), reading on as needed. nullopt if the pipe ends or `limit` passes first.
std::optional<std::string> ReadLine(int fd, std::string& pending, std::chrono::milliseconds limit);

// Runs `/bin/sh -c command` (xdotool and the like) until it ends, its stdout into `out` where one
// is given, else the test's own; its exit code (-1 for a signal), or nullopt if it still ran after
// `limit`: then it is killed, with whatever it started.
std::optional<int> RunShell(const std::string& command, std::chrono::milliseconds limit = std::chrono::seconds(20),
                            std::string* out = nullptr);

}  // namespace fensterlot::testing
