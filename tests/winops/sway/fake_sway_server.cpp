// A sway IPC socket of the test's own: it answers each message as the test says, and can hang up or fall silent.
#include "fake_sway_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace winops::sway::testing {
namespace {

// Waits until `fd` is readable or the server stops; false when it stops.
bool AwaitReadable(int fd, const std::atomic<bool>& stop) {
    // Polling in steps of 20 ms lets a thread on a quiet socket notice stop_ soon after it is set,
    // which the joins in the destructor depend on. A timeout and a poll error both just go round
    // again. A peer's hang-up counts as readable, and the read that follows reports it.
    while (!stop) {
        pollfd readable{fd, POLLIN, 0};
        if (poll(&readable, 1, 20) > 0) return true;
    }
    return false;
}

// A stream socket may hand over a message in pieces, so this reads on until `size` bytes are
// there. A size of 0 succeeds without touching the socket, which is how a message with an empty
// payload passes.
bool ReadFully(int fd, char* data, std::size_t size, const std::atomic<bool>& stop) {
    for (std::size_t got = 0; got < size;) {
        if (!AwaitReadable(fd, stop)) return false;
        const ssize_t n = read(fd, data + got, size - got);
        // 0 means the peer has closed; what came of a partial message is dropped.
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

void WriteAll(int fd, const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        // MSG_NOSIGNAL turns a write to a client that has gone into an error return; without it
        // SIGPIPE could end the whole test process.
        const ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

std::string Frame(std::uint32_t type, const std::string& payload) {
    std::string frame = "i3-ipc";
    // Length and type go out as 4 bytes each in the host's byte order, after the 6 bytes of magic:
    // a 14-byte header, so a payload of "[]" makes a frame of 16 bytes.
    const auto length = static_cast<std::uint32_t>(payload.size());
    frame.append(reinterpret_cast<const char*>(&length), 4);
    frame.append(reinterpret_cast<const char*>(&type), 4);
    return frame + payload;
}

FakeSwayServer::FakeSwayServer(Responder respond) : respond_(std::move(respond)) {
    std::string pattern = (std::filesystem::temp_directory_path() / "fake-sway-XXXXXX").string();
    // mkdtemp writes the unique name into the string itself, so each server has a directory and
    // socket of its own.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    path_ = dir_ + "/ipc.sock";
    listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
    if (listener_ < 0 || bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 8) != 0)
        throw std::runtime_error("cannot listen on " + path_);
    // Started last, when the socket already listens and the members the thread uses are set.
    acceptor_ = std::thread([this] { Accept(); });
}

FakeSwayServer::~FakeSwayServer() {
    stop_ = true;
    // The acceptor goes first: after it no thread can be added to connections_, so the loop below
    // needs no lock.
    acceptor_.join();
    for (std::thread& connection : connections_) connection.join();
    close(listener_);
    std::filesystem::remove_all(dir_);
}

void FakeSwayServer::Accept() {
    while (AwaitReadable(listener_, stop_)) {
        const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        const std::lock_guard<std::mutex> lock(mutex_);
        connections_.emplace_back([this, fd] { Serve(fd); });
    }
}

void FakeSwayServer::Serve(int fd) {
    while (true) {
        char header[14];
        if (!ReadFully(fd, header, sizeof header, stop_)) break;
        std::uint32_t length = 0, type = 0;
        std::memcpy(&length, header + 6, 4);
        std::memcpy(&type, header + 10, 4);
        std::string payload(length, '\0');
        if (!ReadFully(fd, payload.data(), length, stop_)) break;
        {
            // Recorded before the reply is written, so a client that has its answer finds the
            // message already counted by Received().
            const std::lock_guard<std::mutex> lock(mutex_);
            received_.push_back(type);
        }
        // Called without mutex_ held, and on the connection's own thread: with several clients the
        // responder may run on several threads at once and must guard its own state.
        const Reply reply = respond_(type, payload);
        if (type == 2 && !reply.hangUp) {
            // Before the reply: once the client has it, events reach it.
            const std::lock_guard<std::mutex> lock(mutex_);
            subscribed_.push_back(fd);
        }
        WriteAll(fd, reply.bytes);
        if (reply.hangUp) break;
    }
    // Held over both steps, so Broadcast() can't write to a descriptor already closed, or to its
    // number reused for another connection.
    const std::lock_guard<std::mutex> lock(mutex_);
    std::erase(subscribed_, fd);
    close(fd);
}

void FakeSwayServer::Broadcast(const std::string& bytes) {
    const std::lock_guard<std::mutex> lock(mutex_);
    for (const int fd : subscribed_) WriteAll(fd, bytes);
}

int FakeSwayServer::Received(std::uint32_t type) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(std::count(received_.begin(), received_.end(), type));
}

}  // namespace winops::sway::testing
