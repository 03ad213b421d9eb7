// Reads an X server's byte stream to one client: the set-up's answer (8 bytes and its length in
// words), then 32-byte pieces, a reply or a generic event longer by its length field.
#include "helper/x_reply_stream.h"

#include <algorithm>
#include <cstring>

namespace fensterlot::testing {

long XReplyStream::Feed(const unsigned char* data, std::size_t size, const std::function<void(std::uint16_t)>& reply) {
    long replies = 0;
    while (size > 0) {
        if (skip_ > 0) {
            const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(skip_, size));
            skip_ -= n, data += n, size -= n;
            if (skip_ == 0 && inReply_) {
                ++replies;
                if (reply) reply(sequence_);
            }
            continue;
        }
        const std::size_t n = std::min(sizeof head_ - headSize_, size);
        std::memcpy(head_ + headSize_, data, n);
        headSize_ += n, data += n, size -= n;
        if (headSize_ < sizeof head_) break;
        headSize_ = 0;
        if (!setUp_) {
            setUp_ = true;
            inReply_ = false;
            skip_ = 4ull * Read16(head_ + 6);
            continue;
        }
        const unsigned type = head_[0] & 0x7F;  // 0 an error, 1 a reply, else an event
        std::uint64_t length = 32;
        if (type == 1 || type == 35) length += 4ull * Read32(head_ + 4);  // a reply, a generic event
        inReply_ = type == 1;
        sequence_ = static_cast<std::uint16_t>(Read16(head_ + 2));
        skip_ = length - sizeof head_;
    }
    return replies;
}

std::uint32_t XReplyStream::Read16(const unsigned char* p) const {
    return big_ ? (std::uint32_t{p[0]} << 8 | p[1]) : (std::uint32_t{p[1]} << 8 | p[0]);
}

std::uint32_t XReplyStream::Read32(const unsigned char* p) const {
    return big_ ? (std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3])
                : (std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0]);
}

}  // namespace fensterlot::testing
