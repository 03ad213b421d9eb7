// Counting and cutting UTF-8 texts by characters, never inside a multi-byte sequence.
#include "winops/text_cut.h"

#include <algorithm>

namespace winops {
namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The byte length of the character that starts at `at`: its lead byte and the continuation
// bytes that follow it, at most three; a stray continuation byte stands alone.
std::size_t CharLength(std::string_view utf8, std::size_t at) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    std::size_t expected = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    std::size_t length = 1;
    while (length < expected && at + length < utf8.size() &&
           IsContinuation(static_cast<unsigned char>(utf8[at + length])))
        ++length;
    return length;
}

}  // namespace

std::size_t CharCount(std::string_view utf8) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < utf8.size(); at += CharLength(utf8, at)) ++count;
    return count;
}

std::string FirstChars(std::string_view utf8, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t n = 0; n < count && at < utf8.size(); ++n) at += CharLength(utf8, at);
    return std::string(utf8.substr(0, at));
}

int CopyToQueryBuffer(std::string_view text, std::string& buffer, int size) {
    if (size <= 0) return 0;
    std::string copied = FirstChars(text, static_cast<std::size_t>(size - 1));
    const auto count = static_cast<int>(CharCount(copied));
    buffer.replace(0, std::min(buffer.size(), copied.size()), copied);
    return count;
}

}  // namespace winops
