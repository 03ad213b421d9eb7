// A relay between one X client and the server that counts round trips: how often the client had
// to wait for the server's answer before it could go on.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

#include "helper/x_client_relay.h"

namespace bench {

// Relays one client connection, from a display of its own, to the real server ($DISPLAY when the
// proxy is made). A round trip is counted each time the server answers after the client has sent
// something since the server last spoke: a client that sends ten requests and then waits for ten
// replies makes one; one that waits after each makes ten.
class RoundTripProxy : fensterlot::testing::XClientRelay::Watcher {
public:
    RoundTripProxy();

    bool Ok() const { return relay_ != nullptr; }
    // The display name to connect the client to, such as ":900".
    const std::string& Display() const { return relay_->Display(); }
    long RoundTrips() const { return roundTrips_.load(); }

private:
    void FromClient(std::size_t) override { clientSpokeLast_ = true; }
    std::size_t FromServer(const char* data, std::size_t size) override;

    bool clientSpokeLast_ = false;
    bool setupDone_ = false;  // the connection set-up is no round trip of the work measured
    std::atomic<long> roundTrips_{0};
    std::unique_ptr<fensterlot::testing::XClientRelay> relay_;  // last: its thread ends before the counts go
};

}  // namespace bench
