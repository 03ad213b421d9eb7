// A relay for one X client's connection, from a display of its own to a real server, that lets a
// watcher see the traffic and hold the server's bytes back.
#include "helper/x_client_relay.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace fensterlot::testing {

// Carries bytes between one X client and a real server on a background thread. The constructor
// checks the server's socket path and the listener before it starts the thread, which runs Relay
// until an end hangs up, a write fails or the destructor writes to the stop pipe.
XClientRelay::XClientRelay(const std::string& serverDisplay, Watcher& watcher)
    : watcher_(watcher), serverSocket_(ServerSocketFile(serverDisplay)) {
    if (serverSocket_.empty()) throw std::runtime_error("no local X display: " + serverDisplay);
    if (!listener_.Ok()) throw std::runtime_error("no free display for the relay");
    thread_ = std::thread([this] { Relay(); });
}

XClientRelay::~XClientRelay() {
    const char stop = 0;
    // The byte wakes whichever poll Relay is waiting in; the join then keeps the members alive
    // until the thread is done with them.
    WriteAll(stop_.fds[1], &stop, 1);
    thread_.join();
}

void XClientRelay::Relay() {
    pollfd first[2] = {{listener_.Fd(), POLLIN, 0}, {stop_.fds[0], POLLIN, 0}};
    if (poll(first, 2, -1) <= 0 || (first[1].revents & POLLIN)) return;
    const int client = accept4(listener_.Fd(), nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    const int server = ConnectToServer(serverSocket_);
    if (server >= 0) RelayConnection(client, server, stop_.fds[0], watcher_);
    close(client);
    if (server >= 0) close(server);
}

void RelayConnection(int client, int server, int stopFd, XClientRelay::Watcher& watcher) {
    for (;;) {
        pollfd fds[3] = {{client, POLLIN, 0}, {server, POLLIN, 0}, {stopFd, POLLIN, 0}};
        if (poll(fds, 3, -1) <= 0 || (fds[2].revents & POLLIN)) return;
        char buffer[1 << 16];
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = read(client, buffer, sizeof buffer);
            if (n <= 0 || !WriteAll(server, buffer, static_cast<std::size_t>(n))) return;
            watcher.ClientBytes(buffer, static_cast<std::size_t>(n));
            watcher.FromClient(static_cast<std::size_t>(n));
        }
        if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = read(server, buffer, sizeof buffer);
            if (n <= 0) return;
            const auto size = static_cast<std::size_t>(n);
            const std::size_t through = std::min(watcher.FromServer(buffer, size), size);
            if (!WriteAll(client, buffer, through)) return;
        }
    }
}

}  // namespace fensterlot::testing
