// Reads an X client's byte stream as it goes to the server: the connection set-up, then one
// request after another, tallied by major opcode.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace fensterlot::testing {

// Fed on one thread (the relay's), read on any: the tallies are atomic.
class XRequestStream {
public:
    // The next bytes the client sent, in order; a request may be split anywhere.
    void Feed(const char* data, std::size_t size);

    // The requests with this major opcode so far, and their bytes (each request's length field,
    // header included).
    std::uint64_t Requests(std::uint8_t opcode) const { return requests_[opcode].load(); }
    std::uint64_t Bytes(std::uint8_t opcode) const { return bytes_[opcode].load(); }
    std::uint64_t AllBytes() const { return all_.load(); }
    // The major opcode of the first request after the set-up; -1 before there is one.
    int FirstOpcode() const { return first_.load(); }
    // The major opcode of the latest request with this sequence number (the low 16 bits of its
    // count, as the server's answers carry it); on the thread that feeds the stream only.
    std::uint8_t OpcodeOf(std::uint16_t sequence) const { return bySequence_[sequence]; }

    static constexpr std::uint8_t kPutImage = 72;

private:
    // The bytes of the set-up or of a request's header seen so far, until its length is known.
    std::array<std::uint8_t, 12> head_{};
    std::size_t headSize_ = 0;
    bool setUp_ = false;
    bool bigEndian_ = false;
    std::uint64_t skip_ = 0;  // what is left of the current request's body
    std::array<std::atomic<std::uint64_t>, 256> requests_{};
    std::array<std::atomic<std::uint64_t>, 256> bytes_{};
    std::atomic<std::uint64_t> all_{0};
    std::atomic<int> first_{-1};
    std::uint16_t sequence_ = 0;
    std::array<std::uint8_t, 65536> bySequence_{};
};

}  // namespace fensterlot::testing
