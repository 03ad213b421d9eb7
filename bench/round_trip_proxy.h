// A relay between one X client and the server that counts round trips: how often the client had
// to wait for the server's answer before it could go on.
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace bench {

// Listens on a free display number of its own and relays every byte of one client connection
// to the real server ($DISPLAY when the relay is made) and back. A round trip is counted each time the server answers
// after the client has sent something since the server last spoke: a client that sends ten
// requests and then waits for ten replies makes one; one that waits after each makes ten.
class RoundTripProxy {
public:
    RoundTripProxy();
    ~RoundTripProxy();
    RoundTripProxy(const RoundTripProxy&) = delete;
    RoundTripProxy& operator=(const RoundTripProxy&) = delete;

    bool Ok() const { return listener_ >= 0; }
    // The display name to connect the client to, such as ":57".
    const std::string& Display() const { return display_; }
    long RoundTrips() const { return roundTrips_.load(); }

private:
    void Relay();

    int listener_ = -1;
    int wake_[2] = {-1, -1};
    std::string display_;
    std::string socketPath_;
    std::string serverPath_;  // the real server's socket, taken from $DISPLAY when made
    std::atomic<long> roundTrips_{0};
    std::thread thread_;
};

}  // namespace bench
