// Reads an X server's byte stream to one client: the set-up's answer, then one reply, error or event after another, and counts the replies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace fensterlot::testing {

// Fed on one thread, in order; a piece may end anywhere.
class XReplyStream {
public:
    // The client's byte order, from the first byte it sent ('B' or 'l').
    void SetBigEndian(bool big) { big_ = big; }
    // The replies (not errors, not events) that end within these next bytes; `reply` is told
    // each one's sequence number.
    long Feed(const unsigned char* data, std::size_t size, const std::function<void(std::uint16_t)>& reply = {});

private:
    std::uint32_t Read16(const unsigned char* p) const;
    std::uint32_t Read32(const unsigned char* p) const;

    unsigned char head_[8] = {};  // enough of a piece's start to know its length
    std::size_t headSize_ = 0;
    bool setUp_ = false;
    bool big_ = false;
    bool inReply_ = false;  // the bytes skipped are the rest of a reply
    std::uint16_t sequence_ = 0;  // the reply's
    std::uint64_t skip_ = 0;
};

}  // namespace fensterlot::testing
