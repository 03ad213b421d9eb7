// A relay between one X client and the server that counts round trips: how often the client had
// to wait for the server's answer before it could go on.
#include "round_trip_proxy.h"

#include <cstdlib>
#include <stdexcept>

namespace bench {

RoundTripProxy::RoundTripProxy() {
    const char* display = std::getenv("DISPLAY");
    Watcher& watcher = *this;  // a private base, reachable only from here
    try {
        relay_ = std::make_unique<fensterlot::testing::XClientRelay>(display ? display : "", watcher);
    } catch (const std::runtime_error&) {
        // Not Ok(): no local server, or no display free for the relay.
    }
}

std::size_t RoundTripProxy::FromServer(const char*, std::size_t size) {
    if (clientSpokeLast_ && setupDone_) ++roundTrips_;
    clientSpokeLast_ = false;
    setupDone_ = true;
    return size;
}

}  // namespace bench
