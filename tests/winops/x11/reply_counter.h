// Counting the replies one X client receives: its connection passes through a relay that reads the server's side.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "helper/x_client_relay.h"

namespace fensterlot::testing {

// A client waits for the server only where it has asked for a reply: a client that received no
// reply made no round trip, whatever events it was sent meanwhile. The server's bytes are read as
// the protocol frames them: the set-up answer first, then 32-byte messages, of which a reply (type
// 1) and a generic event (type 35) carry a length of their own, in the little-endian order that
// xcb chooses on the machines the tests run on.
class ReplyCounter : XClientRelay::Watcher {
public:
    ReplyCounter() : relay_(std::getenv("DISPLAY"), *this) {}
    const std::string& Display() const { return relay_.Display(); }
    long Replies() const { return replies_.load(); }

private:
    void FromClient(std::size_t) override {}
    std::size_t FromServer(const char* data, std::size_t size) override {
        pending_.insert(pending_.end(), data, data + size);
        std::size_t at = 0;
        for (;;) {
            const std::size_t left = pending_.size() - at;
            std::size_t length = 0;
            if (!setupDone_) {
                if (left < 8) break;
                length = 8 + 4 * std::size_t{Read16(at + 6)};
            } else {
                if (left < 32) break;
                const auto type = static_cast<std::uint8_t>(pending_[at]) & 0x7f;
                length = 32 + (type == 1 || type == 35 ? 4 * std::size_t{Read32(at + 4)} : 0);
                if (left >= length && type == 1) ++replies_;
            }
            if (left < length) break;
            at += length;
            setupDone_ = true;
        }
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(at));
        return size;
    }
    std::uint16_t Read16(std::size_t at) const {
        std::uint16_t value = 0;
        for (int i = 1; i >= 0; --i) value = static_cast<std::uint16_t>(value << 8 | static_cast<std::uint8_t>(pending_[at + i]));
        return value;
    }
    std::uint32_t Read32(std::size_t at) const {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(pending_[at + i]);
        return value;
    }

    std::vector<char> pending_;
    bool setupDone_ = false;
    std::atomic<long> replies_{0};
    XClientRelay relay_;  // last: its thread has ended before the counts go
};

}  // namespace fensterlot::testing
