// Other programs' texts made safe to show: control characters written as visible escapes.
#include "winops/control_escape.h"

#include <array>
#include <cstddef>

#include "winops/utf8.h"

namespace winops {
namespace {

constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;
constexpr unsigned char kFirstNonAscii = 0x80;
// U+0080 to U+009F in UTF-8: 0xC2 followed by 0x80 to 0x9F.
constexpr unsigned char kC1Lead = 0xC2;
constexpr unsigned char kC1Last = 0x9F;

constexpr std::array<char, 16> kHex{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};

bool IsC0OrDelete(unsigned char c) { return c < kFirstPrintable || c == kDelete; }

// What the text holds at a position: a character shown as it is, a control character, or bytes
// that are no UTF-8 (a terminal that reads 8-bit codes takes 0x80 to 0x9F for controls).
enum class Part { Shown, C0OrDelete, C1, IllFormed };

Part PartAt(std::string_view rest, std::size_t* length) {
    const auto c = static_cast<unsigned char>(rest[0]);
    *length = 1;
    if (IsC0OrDelete(c)) return Part::C0OrDelete;
    if (c < kFirstNonAscii) return Part::Shown;
    const Utf8Part part = FirstUtf8Part(rest);
    *length = part.length;
    if (!part.wellFormed) return Part::IllFormed;
    const bool c1 = c == kC1Lead && static_cast<unsigned char>(rest[1]) <= kC1Last;
    return c1 ? Part::C1 : Part::Shown;
}

void AppendHex(std::string& out, unsigned char c) {
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
}

}  // namespace

bool HasControlCharacters(std::string_view text) {
    for (std::size_t i = 0, length = 0; i < text.size(); i += length)
        if (PartAt(text.substr(i), &length) != Part::Shown) return true;
    return false;
}

std::string EscapeControlCharacters(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0, length = 0; i < text.size(); i += length) {
        const Part part = PartAt(text.substr(i), &length);
        const auto c = static_cast<unsigned char>(text[i]);
        switch (part) {
            case Part::Shown: out.append(text.substr(i, length)); break;
            case Part::C1:
                out += "\\u00";
                AppendHex(out, static_cast<unsigned char>(text[i + 1]));
                break;
            case Part::IllFormed:
                for (std::size_t j = 0; j < length; ++j) {
                    out += "\\x";
                    AppendHex(out, static_cast<unsigned char>(text[i + j]));
                }
                break;
            case Part::C0OrDelete:
                switch (c) {
                    case '\t': out += "\\t"; break;
                    case '\n': out += "\\n"; break;
                    case '\r': out += "\\r"; break;
                    case 0x1B: out += "\\e"; break;
                    default:
                        out += "\\x";
                        AppendHex(out, c);
                }
                break;
        }
    }
    return out;
}

}  // namespace winops
