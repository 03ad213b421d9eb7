// Reading an X client's requests from its byte stream: the set-up's length, then each request's
// length field (or the big-requests length after a 0).
#include "helper/x_request_stream.h"

#include <algorithm>

namespace fensterlot::testing {
namespace {

std::uint64_t Padded(std::uint64_t n) { return (n + 3) & ~std::uint64_t{3}; }

}  // namespace

void XRequestStream::Feed(const char* data, std::size_t size) {
    all_ += size;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
    while (size > 0) {
        if (skip_ > 0) {
            const std::uint64_t taken = std::min<std::uint64_t>(skip_, size);
            skip_ -= taken;
            bytes += taken;
            size -= taken;
            continue;
        }
        head_[headSize_++] = *bytes++;
        --size;
        const auto word = [this](std::size_t at) -> std::uint32_t {
            return bigEndian_ ? (head_[at] << 8) | head_[at + 1] : head_[at] | (head_[at + 1] << 8);
        };
        if (!setUp_) {
            // byte order, unused, major, minor, name length, data length, unused; then both, padded
            if (headSize_ < 12) continue;
            bigEndian_ = head_[0] == 'B';
            skip_ = Padded(word(6)) + Padded(word(8));
            setUp_ = true;
            headSize_ = 0;
            continue;
        }
        if (headSize_ < 4) continue;
        std::uint64_t length = word(2);
        if (length == 0) {
            // Big requests: the length in the next four bytes.
            if (headSize_ < 8) continue;
            const std::uint32_t high = word(bigEndian_ ? 4 : 6);
            const std::uint32_t low = word(bigEndian_ ? 6 : 4);
            length = (std::uint64_t{high} << 16) | low;
        }
        const std::uint64_t total = length * 4;
        requests_[head_[0]] += 1;
        if (first_.load() < 0) first_ = head_[0];
        bySequence_[++sequence_] = head_[0];
        bytes_[head_[0]] += total;
        skip_ = total > headSize_ ? total - headSize_ : 0;
        headSize_ = 0;
    }
}

}  // namespace fensterlot::testing
