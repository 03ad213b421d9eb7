// The signals that end a small program (SIGTERM, SIGINT), taken as readable data rather than by a
// handler: blocked while the object lives, and read from its file descriptor.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace tools {

class EndSignals {
public:
    EndSignals() {
        sigemptyset(&set_);
        sigaddset(&set_, SIGTERM);
        sigaddset(&set_, SIGINT);
        sigprocmask(SIG_BLOCK, &set_, nullptr);
        fd_ = signalfd(-1, &set_, SFD_CLOEXEC);
    }
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;
    ~EndSignals() {
        if (fd_ >= 0) close(fd_);
    }

    // For poll() beside other descriptors; a signalfd_siginfo is read from it.
    int fd() const { return fd_; }
    // Whether an ending signal has come, asked without waiting.
    bool Arrived() const {
        pollfd fds[] = {{fd_, POLLIN, 0}};
        return poll(fds, 1, 0) > 0 && (fds[0].revents & POLLIN) != 0;
    }

private:
    sigset_t set_{};
    int fd_ = -1;
};

}  // namespace tools
