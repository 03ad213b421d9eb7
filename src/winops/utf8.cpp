// Well-formed UTF-8: telling it from ill-formed bytes, and replacing each ill-formed part by U+FFFD.
#include "winops/utf8.h"

#include <array>

namespace winops {
namespace {

constexpr unsigned char kFirstNonAscii = 0x80;
constexpr unsigned char kContinuationLow = 0x80;
constexpr unsigned char kContinuationHigh = 0xBF;

// The lead bytes of the well-formed multi-byte sequences, with the range the byte after the lead
// may take; every later byte is a continuation byte (0x80 to 0xBF).
struct LeadBytes {
    unsigned char first, last;
    std::size_t length;
    unsigned char secondLow, secondHigh;
};

constexpr std::array<LeadBytes, 8> kLeadBytes{{
    {0xC2, 0xDF, 2, kContinuationLow, kContinuationHigh},  // 0xC0 and 0xC1 would be overlong
    {0xE0, 0xE0, 3, 0xA0, kContinuationHigh},              // no overlong forms
    {0xE1, 0xEC, 3, kContinuationLow, kContinuationHigh},
    {0xED, 0xED, 3, kContinuationLow, 0x9F},               // no surrogates
    {0xEE, 0xEF, 3, kContinuationLow, kContinuationHigh},
    {0xF0, 0xF0, 4, 0x90, kContinuationHigh},              // no overlong forms
    {0xF1, 0xF3, 4, kContinuationLow, kContinuationHigh},
    {0xF4, 0xF4, 4, kContinuationLow, 0x8F},               // nothing past U+10FFFF
}};

}  // namespace

Utf8Part FirstUtf8Part(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < kFirstNonAscii) return {1, true};
    for (const LeadBytes& row : kLeadBytes) {
        if (lead < row.first || lead > row.last) continue;
        std::size_t good = 1;  // bytes of the sequence that are valid so far
        while (good < row.length && good < bytes.size()) {
            const auto next = static_cast<unsigned char>(bytes[good]);
            const unsigned char low = good == 1 ? row.secondLow : kContinuationLow;
            const unsigned char high = good == 1 ? row.secondHigh : kContinuationHigh;
            if (next < low || next > high) break;
            ++good;
        }
        return {good, good == row.length};
    }
    return {1, false};  // a continuation byte, or a byte that never starts a sequence
}

std::string SanitizeUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        const Utf8Part part = FirstUtf8Part(bytes);
        if (part.wellFormed)
            out.append(bytes.substr(0, part.length));
        else
            out += kReplacementCharacter;
        bytes.remove_prefix(part.length);
    }
    return out;
}

}  // namespace winops
