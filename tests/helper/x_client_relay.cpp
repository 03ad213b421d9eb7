// A relay for one X client's connection, from a display of its own to a real server, that lets a
// watcher see the traffic and hold the server's bytes back.
#include "helper/x_client_relay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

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

// Connects to an X server's local socket as xcb does: the abstract name first, then the file.
int ConnectToServer(const std::string& name) {
    for (bool abstract : {true, false}) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address;
        const socklen_t length = UnixAddress(name, abstract, address);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0) return fd;
        close(fd);
    }
    return -1;
}

// Whether the process named in an X server's lock file runs; a lock left by a test that was killed
// names none.
bool LockHolderRuns(const std::string& lock) {
    std::ifstream in(lock);
    long pid = 0;
    return !(in >> pid) || pid <= 0 || kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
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

// The socket of the local server that `display` (":N" or ":N.S") names.
std::string ServerSocket(const std::string& display) {
    if (display.size() < 2 || display[0] != ':') throw std::runtime_error("no local X display: " + display);
    return DisplaySocketFile(std::stoi(display.substr(1)));
}

}  // namespace

std::string DisplayLockFile(int number) { return "/tmp/.X" + std::to_string(number) + "-lock"; }
std::string DisplaySocketFile(int number) { return "/tmp/.X11-unix/X" + std::to_string(number); }

XClientRelay::XClientRelay(const std::string& serverDisplay, Watcher& watcher)
    : watcher_(watcher), serverSocket_(ServerSocket(serverDisplay)) {
    // A display number of its own: its lock file keeps the servers that tests start off it, as an
    // X server's own lock does.
    for (int number = 900; number < 1000 && listener_ < 0; ++number) {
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
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), addressLength) == 0 && listen(fd, 1) == 0) {
            listener_ = fd;
            lockFile_ = lock;
            display_ = ":" + std::to_string(number);
        } else {
            close(fd);
            unlink(lock.c_str());
        }
    }
    if (listener_ < 0) throw std::runtime_error("no free display for the relay");
    thread_ = std::thread([this] { Relay(); });
}

XClientRelay::~XClientRelay() {
    const char stop = 0;
    WriteAll(stop_.fds[1], &stop, 1);
    thread_.join();
    close(listener_);
    unlink(lockFile_.c_str());
}

void XClientRelay::Relay() {
    pollfd first[2] = {{listener_, POLLIN, 0}, {stop_.fds[0], POLLIN, 0}};
    if (poll(first, 2, -1) <= 0 || (first[1].revents & POLLIN)) return;
    const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    const int server = ConnectToServer(serverSocket_);
    while (server >= 0) {
        pollfd fds[3] = {{client, POLLIN, 0}, {server, POLLIN, 0}, {stop_.fds[0], POLLIN, 0}};
        if (poll(fds, 3, -1) <= 0 || (fds[2].revents & POLLIN)) break;
        char buffer[1 << 16];
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = read(client, buffer, sizeof buffer);
            if (n <= 0 || !WriteAll(server, buffer, static_cast<std::size_t>(n))) break;
            watcher_.ClientBytes(buffer, static_cast<std::size_t>(n));
            watcher_.FromClient(static_cast<std::size_t>(n));
        }
        if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = read(server, buffer, sizeof buffer);
            if (n <= 0) break;
            const auto size = static_cast<std::size_t>(n);
            const std::size_t through = std::min(watcher_.FromServer(buffer, size), size);
            if (!WriteAll(client, buffer, through)) break;
        }
    }
    close(client);
    if (server >= 0) close(server);
}

}  // namespace fensterlot::testing
