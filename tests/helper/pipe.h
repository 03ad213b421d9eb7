// A pipe whose ends are closed when it goes, for the tests' child processes and threads.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>
#include <utility>

namespace fensterlot::testing {

// Both ends of a pipe (close-on-exec), closed when it goes unless taken.
struct Pipe {
    int fds[2] = {-1, -1};
    Pipe() {
        if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    ~Pipe() {
        for (int fd : fds)
            if (fd >= 0) close(fd);
    }
    // The end, 0 to read or 1 to write, from now on the caller's to close.
    int Take(int end) { return std::exchange(fds[end], -1); }
};

}  // namespace fensterlot::testing
