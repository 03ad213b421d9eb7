// A program the benchmarks start: spawned with its output kept, thrown away or put into a file,
// asked whether it still runs, waited for with a limit, and killed and reaped if it is still
// running when it goes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace bench {

class ChildProcess {
public:
    enum class Output { Inherited, Discarded, ToFile };

    // Starts `argv[0]` (a path) with `argv`, its standard output into `file` (made or emptied) for
    // Output::ToFile; Started() says whether that worked.
    ChildProcess(const std::vector<std::string>& argv, Output output, const std::string& file = {});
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
    // How it ended, for a report: "exit code 1", "signal 11 (Segmentation fault)", or "running".
    std::string Ending() const;

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

}  // namespace bench
