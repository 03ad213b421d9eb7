// A relay between one X client and the server that counts round trips: how often the client had
// to wait for the server's answer before it could go on.
#include "round_trip_proxy.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace bench {
namespace {

std::string ServerSocket() {
    const char* display = std::getenv("DISPLAY");
    if (!display || display[0] != ':') return {};
    std::string number(display + 1);
    number = number.substr(0, number.find('.'));
    return "/tmp/.X11-unix/X" + number;
}

int ConnectTo(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool Forward(int from, int to) {
    char buffer[1 << 16];
    const ssize_t n = read(from, buffer, sizeof buffer);
    if (n <= 0) return false;
    for (ssize_t done = 0; done < n;) {
        const ssize_t w = write(to, buffer + done, static_cast<std::size_t>(n - done));
        if (w <= 0) return false;
        done += w;
    }
    return true;
}

}  // namespace

RoundTripProxy::RoundTripProxy() {
    serverPath_ = ServerSocket();
    if (serverPath_.empty() || pipe(wake_) != 0) return;
    for (int number = 700; number < 800; ++number) {
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
        if (access(path.c_str(), F_OK) == 0) continue;
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(fd, 1) == 0) {
            listener_ = fd;
            socketPath_ = path;
            display_ = ":" + std::to_string(number);
            break;
        }
        close(fd);
    }
    if (listener_ >= 0) thread_ = std::thread([this] { Relay(); });
}

RoundTripProxy::~RoundTripProxy() {
    if (wake_[1] >= 0) {
        const char stop = 0;
        [[maybe_unused]] ssize_t ignored = write(wake_[1], &stop, 1);
    }
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) {
        close(listener_);
        unlink(socketPath_.c_str());
    }
    for (int fd : wake_)
        if (fd >= 0) close(fd);
}

void RoundTripProxy::Relay() {
    pollfd first[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (poll(first, 2, -1) <= 0 || (first[1].revents & POLLIN)) return;
    const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    const int server = ConnectTo(serverPath_);
    if (server < 0) {
        close(client);
        return;
    }
    bool clientSpokeLast = false;
    bool setupDone = false;  // the connection set-up is no round trip of the work measured
    for (;;) {
        pollfd fds[3] = {{client, POLLIN, 0}, {server, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (poll(fds, 3, -1) <= 0) break;
        if (fds[2].revents & POLLIN) break;
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            if (!Forward(client, server)) break;
            clientSpokeLast = true;
        }
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            if (!Forward(server, client)) break;
            if (clientSpokeLast && setupDone) ++roundTrips_;
            clientSpokeLast = false;
            setupDone = true;
        }
    }
    close(client);
    close(server);
}

}  // namespace bench
