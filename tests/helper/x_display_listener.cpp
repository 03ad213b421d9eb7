// A local display of our own that X clients connect to, and the way on to a real server's socket.
#include "helper/x_display_listener.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace fensterlot::testing {
namespace {

// A Unix socket address; an abstract one (Linux) has a NUL before the name and no NUL after it.
socklen_t UnixAddress(const std::string& name, bool abstract, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    std::memcpy(address.sun_path + offset, name.data(), std::min(name.size(), sizeof address.sun_path - 1 - offset));
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + name.size() + (abstract ? 0 : 1));
}

// Whether the process named in an X server's lock file runs; a lock left by a test that was killed
// names none.
bool LockHolderRuns(const std::string& lock) {
    std::ifstream in(lock);
    long pid = 0;
    return !(in >> pid) || pid <= 0 || kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

}  // namespace

std::string DisplayLockFile(int number) { return "/tmp/.X" + std::to_string(number) + "-lock"; }
std::string DisplaySocketFile(int number) { return "/tmp/.X11-unix/X" + std::to_string(number); }

std::string ServerSocketFile(const std::string& display) {
    if (display.size() < 2 || display[0] != ':' || display[1] < '0' || display[1] > '9') return {};
    return DisplaySocketFile(std::atoi(display.c_str() + 1));
}

int ConnectToServer(const std::string& socketFile) {
    for (bool abstract : {true, false}) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address;
        const socklen_t length = UnixAddress(socketFile, abstract, address);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0) return fd;
        close(fd);
    }
    return -1;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

DisplayListener::DisplayListener(int backlog) {
    for (int number = 900; number < 1000 && fd_ < 0; ++number) {
        const std::string lock = DisplayLockFile(number);
        int lockFd = open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (lockFd < 0 && !LockHolderRuns(lock)) {
            unlink(lock.c_str());
            lockFd = open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        }
        if (lockFd < 0) continue;
        char pid[16];
        const int length = std::snprintf(pid, sizeof pid, "%10d\n", static_cast<int>(getpid()));
        WriteAll(lockFd, pid, static_cast<std::size_t>(length));
        close(lockFd);
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address;
        const socklen_t addressLength = UnixAddress(DisplaySocketFile(number), true, address);
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), addressLength) == 0 && listen(fd, backlog) == 0) {
            fd_ = fd;
            lockFile_ = lock;
            display_ = std::to_string(number);
            display_.insert(0, 1, ':');  // not ":" + ...: GCC 12 warns of a false overlap there
        } else {
            close(fd);
            unlink(lock.c_str());
        }
    }
}

DisplayListener::~DisplayListener() {
    if (fd_ < 0) return;
    close(fd_);
    unlink(lockFile_.c_str());
}

}  // namespace fensterlot::testing
