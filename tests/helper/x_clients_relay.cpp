// A relay for every X client that connects to a display of its own: each connection passed on by
// RelayConnection on a thread of its own, its requests and replies read as they pass.
#include "helper/x_clients_relay.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

#include "helper/x_client_relay.h"
#include "helper/waiting.h"
#include "helper/x_reply_stream.h"
#include "helper/x_request_stream.h"

namespace fensterlot::testing {
namespace {

std::int64_t Nanoseconds(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

}  // namespace

// One client's connection and its thread, which ends when either end hangs up or the relay stops.
class XClientsRelay::Connection : XClientRelay::Watcher {
public:
    Connection(int client, int server, int stop, std::atomic<std::int64_t>& traffic)
        : client_(client), server_(server), traffic_(traffic), thread_([this, stop] {
              if (server_ >= 0) RelayConnection(client_, server_, stop, *this);
              ended_ = true;
          }) {}
    ~Connection() override {
        thread_.join();
        close(client_);
        if (server_ >= 0) close(server_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Tally Now() const {
        std::uint64_t requests = 0;
        for (int opcode = 0; opcode < 256; ++opcode) requests += requests_.Requests(static_cast<std::uint8_t>(opcode));
        return {true, ended_.load(), requests, requests_.FirstOpcode(), roundTrips_.load()};
    }
    std::uint64_t Requests(std::uint8_t opcode) const { return requests_.Requests(opcode); }
    std::array<std::uint64_t, 256> RepliesByOpcode() const {
        std::array<std::uint64_t, 256> replies{};
        for (std::size_t opcode = 0; opcode < replies.size(); ++opcode) replies[opcode] = repliesTo_[opcode].load();
        return replies;
    }

private:
    void ClientBytes(const char* data, std::size_t size) override {
        if (requests_.AllBytes() == 0 && size > 0) replies_.SetBigEndian(data[0] == 'B');
        requests_.Feed(data, size);
    }
    void FromClient(std::size_t) override {
        clientSpoke_ = true;
        traffic_ = Nanoseconds(Clock::now());
    }
    std::size_t FromServer(const char* data, std::size_t size) override {
        traffic_ = Nanoseconds(Clock::now());
        const auto answered = [this](std::uint16_t sequence) { ++repliesTo_[requests_.OpcodeOf(sequence)]; };
        if (replies_.Feed(reinterpret_cast<const unsigned char*>(data), size, answered) > 0 && clientSpoke_) {
            ++roundTrips_;
            clientSpoke_ = false;
        }
        return size;
    }

    int client_, server_;
    std::atomic<std::int64_t>& traffic_;
    XRequestStream requests_;
    XReplyStream replies_;
    bool clientSpoke_ = false;
    std::atomic<long> roundTrips_{0};
    std::array<std::atomic<std::uint64_t>, 256> repliesTo_{};
    std::atomic<bool> ended_{false};
    std::thread thread_;  // last: it starts once the rest is there
};

XClientsRelay::XClientsRelay(const std::string& serverDisplay) : serverSocket_(ServerSocketFile(serverDisplay)) {
    if (serverSocket_.empty()) throw std::runtime_error("no local X display: " + serverDisplay);
    if (!listener_.Ok()) throw std::runtime_error("no free display for the relay");
    thread_ = std::thread([this] { Accept(); });
}

XClientsRelay::~XClientsRelay() {
    const char stop = 0;
    WriteAll(stop_.fds[1], &stop, 1);  // stays unread: every thread sees it
    thread_.join();
    const std::lock_guard lock(mutex_);
    connections_.clear();
}

void XClientsRelay::Accept() {
    for (;;) {
        pollfd fds[2] = {{listener_.Fd(), POLLIN, 0}, {stop_.fds[0], POLLIN, 0}};
        if (poll(fds, 2, -1) <= 0 || (fds[1].revents & POLLIN)) return;
        const int client = accept4(listener_.Fd(), nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        const int server = ConnectToServer(serverSocket_);
        lastTraffic_ = Nanoseconds(Clock::now());
        const std::lock_guard lock(mutex_);
        connections_.push_back(std::make_unique<Connection>(client, server, stop_.fds[0], lastTraffic_));
    }
}

std::size_t XClientsRelay::Connections() const {
    const std::lock_guard lock(mutex_);
    return connections_.size();
}

XClientsRelay::Tally XClientsRelay::Of(std::size_t number) const {
    const std::lock_guard lock(mutex_);
    return number < connections_.size() ? connections_[number]->Now() : Tally{};
}

std::uint64_t XClientsRelay::Requests(std::size_t number, std::uint8_t opcode) const {
    const std::lock_guard lock(mutex_);
    return number < connections_.size() ? connections_[number]->Requests(opcode) : 0;
}

std::array<std::uint64_t, 256> XClientsRelay::RepliesByOpcode(std::size_t number) const {
    const std::lock_guard lock(mutex_);
    return number < connections_.size() ? connections_[number]->RepliesByOpcode() : std::array<std::uint64_t, 256>{};
}

bool XClientsRelay::AwaitQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit) const {
    const std::int64_t from = Nanoseconds(Clock::now());
    return WaitFor(
        [&] {
            const std::int64_t last = std::max(lastTraffic_.load(), from);
            return Nanoseconds(Clock::now()) - last >= std::chrono::nanoseconds(quiet).count();
        },
        limit);
}

}  // namespace fensterlot::testing
