// Counting the replies one X client receives: its connection passes through a relay that reads the server's side.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <string>

#include "helper/x_client_relay.h"
#include "helper/x_reply_stream.h"

namespace fensterlot::testing {

// A client waits for the server only where it has asked for a reply: a client that received no
// reply made no round trip, whatever events it was sent meanwhile.
class ReplyCounter : XClientRelay::Watcher {
public:
    ReplyCounter() : relay_(std::getenv("DISPLAY"), *this) {}
    const std::string& Display() const { return relay_.Display(); }
    long Replies() const { return replies_.load(); }

private:
    void FromClient(std::size_t) override {}
    void ClientBytes(const char* data, std::size_t size) override {
        if (!orderKnown_ && size > 0) stream_.SetBigEndian(data[0] == 'B');
        orderKnown_ = true;
    }
    std::size_t FromServer(const char* data, std::size_t size) override {
        replies_ += stream_.Feed(reinterpret_cast<const unsigned char*>(data), size);
        return size;
    }

    XReplyStream stream_;
    bool orderKnown_ = false;
    std::atomic<long> replies_{0};
    XClientRelay relay_;  // last: its thread has ended before the counts go
};

}  // namespace fensterlot::testing
