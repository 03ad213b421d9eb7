// A relay for every X client that connects to a display of its own, on to a real server: it
// counts each connection's requests, bytes and round trips, and can hold the bytes back.
#include "counting_relay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <optional>

#include "helper/x_client_relay.h"
#include "helper/x_request_stream.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

std::int64_t Nanoseconds(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}


// Reads the server's side of a connection: the set-up's answer, then one reply, error or event
// after another; tells how many replies a piece of it held, and keeps the resource-id range that
// a successful set-up gave.
class ServerStream {
public:
    void SetBigEndian(bool big) { big_ = big; }
    std::uint32_t IdBase() const { return idBase_.load(); }
    std::uint32_t IdMask() const { return idMask_.load(); }

    long Replies(const unsigned char* data, std::size_t size) {
        long replies = 0;
        while (size > 0) {
            if (skip_ > 0) {
                const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(skip_, size));
                Capture(data, n);
                skip_ -= n, data += n, size -= n;
                continue;
            }
            const std::size_t need = 8;  // enough for the length of either
            const std::size_t n = std::min(need - headSize_, size);
            std::memcpy(head_ + headSize_, data, n);
            headSize_ += n, data += n, size -= n;
            if (headSize_ < need) break;
            headSize_ = 0;
            if (!setUp_) {  // status, pad, two versions, then the rest's length in 4-byte units
                setUp_ = true;
                skip_ = 4ull * Read16(head_ + 6);
                if (head_[0] == 1) captured_ = 0;  // success: release, id base and mask follow
                continue;
            }
            const unsigned type = head_[0] & 0x7F;
            std::uint64_t length = 32;
            if (type == 1 || type == 35) length += 4ull * Read32(head_ + 4);  // a reply, a generic event
            if (type == 1) ++replies;
            skip_ = length - 8;
        }
        return replies;
    }

private:
    // The first bytes after a successful set-up answer's head: release number, id base, id mask.
    void Capture(const unsigned char* data, std::size_t size) {
        if (captured_ >= sizeof rest_) return;
        const std::size_t n = std::min(sizeof rest_ - captured_, size);
        std::memcpy(rest_ + captured_, data, n);
        captured_ += n;
        if (captured_ < sizeof rest_) return;
        idBase_ = Read32(rest_ + 4);
        idMask_ = Read32(rest_ + 8);
    }

    std::uint32_t Read16(const unsigned char* p) const {
        return big_ ? (p[0] << 8 | p[1]) : (p[1] << 8 | p[0]);
    }
    std::uint32_t Read32(const unsigned char* p) const {
        return big_ ? (std::uint32_t{p[0]} << 24 | p[1] << 16 | p[2] << 8 | p[3])
                    : (std::uint32_t{p[3]} << 24 | p[2] << 16 | p[1] << 8 | p[0]);
    }

    unsigned char head_[8] = {};
    std::size_t headSize_ = 0;
    bool setUp_ = false;
    bool big_ = false;
    std::uint64_t skip_ = 0;
    unsigned char rest_[12] = {};
    std::size_t captured_ = sizeof rest_;  // nothing to capture until a set-up succeeds
    std::atomic<std::uint32_t> idBase_{0}, idMask_{0};
};

// Bytes on their way through the relay, each piece with the time it may go on.
struct Held {
    Clock::time_point due;
    std::vector<char> bytes;
};

}  // namespace

Traffic operator-(const Traffic& a, const Traffic& b) {
    return {a.connections - b.connections, a.roundTrips - b.roundTrips, a.bytes - b.bytes, a.putImage - b.putImage};
}

// One client's connection and its thread, which ends when either end hangs up or the relay stops.
class CountingRelay::Connection {
public:
    Connection(int client, int server, int stop, const std::atomic<long>& delayUs, std::atomic<std::int64_t>& activity)
        : client_(client), server_(server), stop_(stop), delayUs_(delayUs), activity_(activity),
          thread_([this] { Run(); }) {}
    ~Connection() {
        thread_.join();
        close(client_);
        if (server_ >= 0) close(server_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void AddTo(Traffic& traffic) const {
        ++traffic.connections;
        traffic.roundTrips += roundTrips_.load();
        traffic.bytes += requests_.AllBytes();
        traffic.putImage += requests_.Bytes(fensterlot::testing::XRequestStream::kPutImage);
    }
    ConnectionTraffic Own() const {
        ConnectionTraffic own;
        AddTo(own.traffic);
        own.idBase = server.IdBase();
        own.idMask = server.IdMask();
        return own;
    }

private:
    void Run() {
        std::deque<Held> toServer, toClient;
        bool clientSpoke = false, firstBytes = true;
        while (server_ >= 0) {
            const auto now = Clock::now();
            // What is due goes on; the rest waits, and the poll wakes when the next piece is due.
            for (auto [queue, fd] : {std::pair{&toServer, server_}, std::pair{&toClient, client_}})
                while (!queue->empty() && queue->front().due <= now) {
                    if (!fensterlot::testing::WriteAll(fd, queue->front().bytes.data(), queue->front().bytes.size())) return;
                    queue->pop_front();
                }
            // ppoll, not poll: a timeout in whole milliseconds would hold each piece up to 1 ms longer.
            std::optional<Clock::duration> wait;
            for (const auto* queue : {&toServer, &toClient})
                if (!queue->empty()) wait = std::min(wait.value_or(Clock::duration::max()), queue->front().due - now);
            timespec timeout{};
            if (wait) {
                const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(*wait).count();
                timeout = {static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
            }
            pollfd fds[3] = {{client_, POLLIN, 0}, {server_, POLLIN, 0}, {stop_, POLLIN, 0}};
            if (ppoll(fds, 3, wait ? &timeout : nullptr, nullptr) < 0 || (fds[2].revents & POLLIN)) return;
            char buffer[1 << 16];
            const std::chrono::microseconds delay(delayUs_.load());
            if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = read(client_, buffer, sizeof buffer);
                if (n <= 0) return;
                const auto size = static_cast<std::size_t>(n);
                if (firstBytes) server.SetBigEndian(buffer[0] == 'B');
                firstBytes = false;
                requests_.Feed(buffer, size);
                clientSpoke = true;
                Pass(toServer, server_, buffer, size, delay);
            }
            if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = read(server_, buffer, sizeof buffer);
                if (n <= 0) return;
                const auto size = static_cast<std::size_t>(n);
                if (server.Replies(reinterpret_cast<const unsigned char*>(buffer), size) > 0 && clientSpoke) {
                    ++roundTrips_;
                    clientSpoke = false;
                }
                Pass(toClient, client_, buffer, size, delay);
            }
        }
    }

    // Sends the bytes on at once, or holds them for `delay` (behind what is held already).
    bool Pass(std::deque<Held>& queue, int fd, const char* data, std::size_t size, std::chrono::microseconds delay) {
        activity_ = Nanoseconds(Clock::now());
        if (delay.count() == 0 && queue.empty()) return fensterlot::testing::WriteAll(fd, data, size);
        queue.push_back({Clock::now() + delay, std::vector<char>(data, data + size)});
        return true;
    }

    int client_, server_, stop_;
    const std::atomic<long>& delayUs_;
    std::atomic<std::int64_t>& activity_;
    ServerStream server;
    fensterlot::testing::XRequestStream requests_;
    std::atomic<long> roundTrips_{0};
    std::thread thread_;  // last: it starts once the rest is there
};

CountingRelay::CountingRelay() {
    const char* display = std::getenv("DISPLAY");
    serverSocket_ = fensterlot::testing::ServerSocketFile(display ? display : "");
    if (Ok()) thread_ = std::thread([this] { Accept(); });
}

CountingRelay::~CountingRelay() {
    if (!thread_.joinable()) return;
    const char stop = 0;
    fensterlot::testing::WriteAll(stop_.fds[1], &stop, 1);  // stays unread: every thread sees it
    thread_.join();
    connections_.clear();
}

void CountingRelay::Accept() {
    for (;;) {
        pollfd fds[2] = {{listener_.Fd(), POLLIN, 0}, {stop_.fds[0], POLLIN, 0}};
        if (poll(fds, 2, -1) <= 0 || (fds[1].revents & POLLIN)) return;
        const int client = accept4(listener_.Fd(), nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        const int server = fensterlot::testing::ConnectToServer(serverSocket_);
        std::lock_guard<std::mutex> lock(mutex_);
        connections_.push_back(std::make_unique<Connection>(client, server, stop_.fds[0], delayUs_, lastActivity_));
    }
}

Traffic CountingRelay::Now() const {
    Traffic traffic;
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& connection : connections_) connection->AddTo(traffic);
    return traffic;
}

std::vector<ConnectionTraffic> CountingRelay::Connections() const {
    std::vector<ConnectionTraffic> each;
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& connection : connections_) each.push_back(connection->Own());
    return each;
}

bool CountingRelay::AwaitQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit) const {
    // Quiet from the call on, not merely since the last byte: bytes the server has sent but the
    // relay has not read yet would otherwise count for nothing.
    const auto start = Clock::now(), end = start + limit;
    for (;;) {
        const auto now = Clock::now();
        const auto since = std::chrono::nanoseconds(Nanoseconds(now) - std::max(lastActivity_.load(), Nanoseconds(start)));
        if (since >= quiet) return true;
        if (now >= end) return false;
        std::this_thread::sleep_for(std::min<Clock::duration>(quiet - since, end - now));
    }
}

}  // namespace bench
