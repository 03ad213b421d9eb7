// A program the benchmarks start, reaped whatever becomes of it.
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <thread>

// The state is pid_, positive once a spawn succeeded, and status_, empty until waitpid has
// collected the child. Running collects without blocking, Wait repeats it up to a limit, and the
// destructor kills and collects what is left. Once collected, the pid is neither signalled nor
// waited for here, as the kernel may reuse it.
extern char** environ;

namespace bench {

ChildProcess::ChildProcess(const std::vector<std::string>& argv, Output output, const std::string& file) {
    if (argv.empty()) return;
    // The pointers borrow argv's strings, which outlive the spawn call; the list must end in a
    // null pointer.
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output == Output::Discarded)
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (output == Output::ToFile)
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // A failed spawn leaves pid_ unspecified, so it is put back to -1, which the other methods
    // test for.
    if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() {
    if (pid_ <= 0 || status_) return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
}

bool ChildProcess::Running() {
    if (pid_ <= 0) return false;
    if (!status_) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
    }
    return !status_;
}

bool ChildProcess::Wait(std::chrono::milliseconds limit) {
    if (pid_ <= 0) return false;
    if (!Running()) return true;
    // A process descriptor turns readable the moment the process ends, so a timed run is not
    // lengthened by a polling interval; where there is none, short sleeps do instead.
    const int handle = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    const auto end = std::chrono::steady_clock::now() + limit;
    auto pause = std::chrono::microseconds(200);
    while (Running()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() < 0) break;
        if (handle >= 0) {
            pollfd ready{handle, POLLIN, 0};
            // Whole milliseconds are rounded down, so 0.4 ms left gives 0 and polls for 1 ms
            // instead of spinning; 2500 ms left is capped at 1000.
            poll(&ready, 1, static_cast<int>(std::min<long long>(left.count() + 1, 1000)));
        } else {
            std::this_thread::sleep_for(pause);
            // Sleeps double from 200 µs: 400, 800, up to 12800, then stay at 20 ms.
            pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(20));
        }
    }
    if (handle >= 0) close(handle);
    // Asked once more, so a child that ended right at the limit still counts as ended.
    return !Running();
}

// Reads only what Running or Wait collected: an ended child is "running" until one of them is
// called.
std::string ChildProcess::Ending() const {
    if (pid_ <= 0) return "not started";
    if (!status_) return "running";
    if (WIFEXITED(*status_)) return "exit code " + std::to_string(WEXITSTATUS(*status_));
    if (WIFSIGNALED(*status_))
        return "signal " + std::to_string(WTERMSIG(*status_)) + " (" + strsignal(WTERMSIG(*status_)) + ")";
    return "status " + std::to_string(*status_);
}

}  // namespace bench
