// A sway IPC socket of the test's own: it answers each message as the test says, and can hang up or fall silent.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace winops::sway::testing {

// One i3-ipc message as sway writes it: magic, length, type, payload.
std::string Frame(std::uint32_t type, const std::string& payload);

class FakeSwayServer {
public:
    // What to write back for one message received: the bytes (whole frames, a part of one, or
    // nothing: silence), and whether to hang up afterwards.
    struct Reply {
        std::string bytes;
        bool hangUp = false;
    };
    using Responder = std::function<Reply(std::uint32_t type, const std::string& payload)>;

    explicit FakeSwayServer(Responder respond);
    ~FakeSwayServer();
    FakeSwayServer(const FakeSwayServer&) = delete;
    FakeSwayServer& operator=(const FakeSwayServer&) = delete;

    const std::string& Path() const { return path_; }
    // Writes an event to every connection that has subscribed.
    void Broadcast(const std::string& bytes);
    // How many messages of `type` have come.
    int Received(std::uint32_t type) const;

private:
    void Accept();
    void Serve(int fd);

    Responder respond_;
    std::string dir_;
    std::string path_;
    int listener_ = -1;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<int> subscribed_;
    std::vector<std::uint32_t> received_;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

}  // namespace winops::sway::testing
