// A relay for every X client that connects to a display of its own, on to a real server, that counts each connection's requests and round trips on their own.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "helper/pipe.h"
#include "helper/x_display_listener.h"

namespace fensterlot::testing {

// Listens on a free display number (":900" and up) and passes every client that connects on to
// the server of `serverDisplay`, each connection on a thread of its own, numbered in the order the
// clients connected (0 the first). A round trip is counted each time a reply comes from the server
// after the client has sent something since the last one counted: a client that sends ten
// requests and then waits for their ten replies makes one; events and errors, which the server
// sends unasked, count none. The constructor throws std::runtime_error when no display is free or
// `serverDisplay` names no local server.
class XClientsRelay {
public:
    explicit XClientsRelay(const std::string& serverDisplay);
    ~XClientsRelay();
    XClientsRelay(const XClientsRelay&) = delete;
    XClientsRelay& operator=(const XClientsRelay&) = delete;

    // ":M", for the clients' DISPLAY.
    const std::string& Display() const { return listener_.Display(); }

    // What connection `number` has carried so far; all 0 for a number not (yet) connected.
    struct Tally {
        bool connected = false;
        bool ended = false;  // one end has hung up
        std::uint64_t requests = 0;
        int firstRequest = -1;  // its major opcode
        long roundTrips = 0;
    };
    std::size_t Connections() const;
    Tally Of(std::size_t number) const;
    // The requests of connection `number` with this major opcode so far.
    std::uint64_t Requests(std::size_t number, std::uint8_t opcode) const;
    // The replies connection `number` has had so far, by the major opcode of the request each answers.
    std::array<std::uint64_t, 256> RepliesByOpcode(std::size_t number) const;
    // Waits until no byte has passed on any connection for `quiet` (counted from the call at the
    // earliest), at most `limit`; true if it went quiet.
    bool AwaitQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit) const;

    class Connection;

private:
    void Accept();

    std::string serverSocket_;
    DisplayListener listener_{8};
    Pipe stop_;
    std::atomic<std::int64_t> lastTraffic_{0};  // steady clock, nanoseconds
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Connection>> connections_;  // under mutex_
    std::thread thread_;  // last: it starts once the rest is there
};

}  // namespace fensterlot::testing
