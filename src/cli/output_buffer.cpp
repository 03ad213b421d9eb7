// Output gathered in a buffer of a fixed size and passed on in whole pieces, or dropped.
#include "cli/output_buffer.h"

#include <ostream>

namespace cli {

OutputBuffer::OutputBuffer(std::ostream& out, std::size_t capacity) : out_(out), capacity_(capacity) {
    held_.reserve(capacity_);
}

bool OutputBuffer::Write(std::string_view piece) {
    if (!out_) return false;
    if (held_.size() + piece.size() > capacity_ && !Flush()) return false;
    if (piece.size() > capacity_) return PassOn(piece);
    held_.append(piece);
    return true;
}

bool OutputBuffer::Flush() {
    const bool passed = PassOn(held_);
    held_.clear();
    return passed;
}

bool OutputBuffer::PassOn(std::string_view text) {
    if (!out_) return false;
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
    out_.flush();
    return static_cast<bool>(out_);
}

}  // namespace cli
