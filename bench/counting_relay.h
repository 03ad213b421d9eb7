// A relay for every X client that connects to a display of its own, on to a real server: it
// counts each connection's requests, bytes and round trips, and can hold the bytes back for a
// while in each direction, as a network would.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "helper/pipe.h"
#include "helper/x_display_listener.h"

namespace bench {

// What the clients have sent so far, over all their connections.
struct Traffic {
    long connections = 0;
    long roundTrips = 0;
    std::uint64_t bytes = 0;     // every byte the clients sent, connection set-ups included
    std::uint64_t putImage = 0;  // the bytes of their PutImage requests
};

Traffic operator-(const Traffic& a, const Traffic& b);

// One connection's own counts, with the range of resource ids the server gave it in its set-up
// answer: every window the client makes has an id with `idBase` in the bits outside `idMask`.
// That tells a program's connections apart: the one whose range holds a window of the program's
// is the connection that made it.
struct ConnectionTraffic {
    Traffic traffic;  // connections 1
    std::uint32_t idBase = 0, idMask = 0;
    bool Made(std::uint32_t window) const { return idMask != 0 && (window & ~idMask) == idBase; }
};

// Listens on a free display number (":900" and up) and relays every client that connects to the
// server of $DISPLAY (as it was when the relay was made), each connection on a thread of its own.
// A round trip is counted each time a reply comes from the server after the client has sent
// something since the reply last counted: a client that sends ten requests and then waits for
// ten replies makes one. Ok() is false when no display is free or $DISPLAY names no local server.
class CountingRelay {
public:
    CountingRelay();
    ~CountingRelay();
    CountingRelay(const CountingRelay&) = delete;
    CountingRelay& operator=(const CountingRelay&) = delete;

    bool Ok() const { return listener_.Ok() && !serverSocket_.empty(); }
    // ":M", for the clients' DISPLAY.
    const std::string& Display() const { return listener_.Display(); }

    // From now on every byte waits this long in the relay, in each direction.
    void SetDelay(std::chrono::microseconds delay) { delayUs_ = delay.count(); }

    Traffic Now() const;
    // Each connection's counts, in the order they connected.
    std::vector<ConnectionTraffic> Connections() const;
    // Waits until no byte has passed in either direction for `quiet` (counted from the call at
    // the earliest), or `limit` has passed; true if it went quiet.
    bool AwaitQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit) const;

    class Connection;

private:
    void Accept();

    std::string serverSocket_;
    fensterlot::testing::DisplayListener listener_{8};
    fensterlot::testing::Pipe stop_;
    std::atomic<long> delayUs_{0};
    std::atomic<std::int64_t> lastActivity_{0};  // steady clock, nanoseconds
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Connection>> connections_;  // under mutex_
    std::thread thread_;
};

}  // namespace bench
