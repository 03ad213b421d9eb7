// Output gathered in a buffer of a fixed size and passed on in whole pieces, or dropped.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

namespace cli {

// Holds what is written to it and passes it on to a stream when the buffer is full, each piece
// whole: a flush never ends inside a piece, so what has reached the stream is always a run of
// whole pieces. What is still held when the buffer goes is dropped, never passed on: only an
// explicit Flush sends it.
class OutputBuffer {
public:
    static constexpr std::size_t kCapacity = 64 * 1024;

    explicit OutputBuffer(std::ostream& out, std::size_t capacity = kCapacity);
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    // Adds one piece. What is held is passed on first when the piece does not fit beside it; a
    // piece larger than the whole buffer is passed on by itself at once. False once the stream
    // has failed (a closed pipe, a full disk); nothing more is passed on then.
    bool Write(std::string_view piece);
    // Passes on what is held and flushes the stream; false when the stream has failed.
    bool Flush();

private:
    bool PassOn(std::string_view text);

    std::ostream& out_;
    std::size_t capacity_;
    std::string held_;  // its capacity reserved once, never outgrown
};

}  // namespace cli
