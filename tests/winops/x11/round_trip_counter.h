// Counting the round trips of one X client: its connection passes through a relay that watches it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <string>

#include "helper/x_client_relay.h"

namespace fensterlot::testing {

// The round trips a client makes: a round trip is counted each time the server answers after
// the client has sent something since the server last spoke.
class RoundTripCounter : XClientRelay::Watcher {
public:
    RoundTripCounter() : relay_(std::getenv("DISPLAY"), *this) {}
    const std::string& Display() const { return relay_.Display(); }
    long RoundTrips() const { return roundTrips_.load(); }

private:
    void FromClient(std::size_t) override { clientSpokeLast_ = true; }
    std::size_t FromServer(const char*, std::size_t size) override {
        if (clientSpokeLast_ && setupDone_) ++roundTrips_;
        clientSpokeLast_ = false;
        setupDone_ = true;
        return size;
    }

    bool clientSpokeLast_ = false;
    bool setupDone_ = false;  // the connection's set-up is no round trip of the work counted
    std::atomic<long> roundTrips_{0};
    XClientRelay relay_;  // last: its thread has ended before the counts go
};

}  // namespace fensterlot::testing
