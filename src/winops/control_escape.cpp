// Other programs' texts made safe to show: control characters written as visible escapes.
#include "winops/control_escape.h"

#include <array>
#include <cstddef>

namespace winops {
namespace {

constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;
// U+0080 to U+009F in UTF-8: 0xC2 followed by 0x80 to 0x9F.
constexpr unsigned char kC1Lead = 0xC2;
constexpr unsigned char kC1Last = 0x9F;
constexpr unsigned char kContinuationLow = 0x80;

constexpr std::array<char, 16> kHex{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};

bool IsC0OrDelete(unsigned char c) { return c < kFirstPrintable || c == kDelete; }

// The length of the control character at `at` (1 for C0 and DEL, 2 for C1), 0 for anything else.
std::size_t ControlLength(std::string_view text, std::size_t at) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (IsC0OrDelete(c)) return 1;
    if (c == kC1Lead && at + 1 < text.size()) {
        const auto next = static_cast<unsigned char>(text[at + 1]);
        if (next >= kContinuationLow && next <= kC1Last) return 2;
    }
    return 0;
}

void AppendHex(std::string& out, unsigned char c) {
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
}

}  // namespace

bool HasControlCharacters(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (ControlLength(text, i) > 0) return true;
    return false;
}

std::string EscapeControlCharacters(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = ControlLength(text, i);
        const auto c = static_cast<unsigned char>(text[i]);
        if (length == 0) {
            out += text[i++];
            continue;
        }
        i += length;
        if (length == 2) {
            out += "\\u00";
            AppendHex(out, static_cast<unsigned char>(text[i - 1]));
            continue;
        }
        switch (c) {
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case 0x1B: out += "\\e"; break;
            default:
                out += "\\x";
                AppendHex(out, c);
        }
    }
    return out;
}

}  // namespace winops
