// A program the benchmarks start: spawned with its output kept or thrown away, asked whether it
// still runs, waited for with a limit, its peak memory told once it has ended, and killed and
// reaped if it is still running when it goes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace bench {

class ChildProcess {
public:
    enum class Output { Inherited, Discarded };

    // Starts `argv[0]` (a path) with `argv`; Started() says whether that worked.
    ChildProcess(const std::vector<std::string>& argv, Output output);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    // Whether it still runs; reaps it once it has ended.
    bool Running();
    // Waits until it ends or `limit` has passed; true if it ended.
    bool Wait(std::chrono::milliseconds limit);
    // The wait status once it has ended, none while it runs.
    std::optional<int> Status() const { return status_; }
    // The peak resident set it reached, in KiB, as the kernel counted it (wait4's ru_maxrss,
    // as bench/peak_memory prints it), once it has ended; -1 before.
    long PeakKiB() const { return peakKiB_; }
    // How it ended, for a report: "exit code 1", "signal 11 (Segmentation fault)", or "running".
    std::string Ending() const;

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
    long peakKiB_ = -1;
};

}  // namespace bench
