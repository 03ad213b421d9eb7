// Other programs' texts made safe to show: control characters written as visible escapes.
#include "winops/control_escape.h"

#include <cstddef>
#include <cstdint>

#include "winops/control_characters.h"
#include "winops/utf8.h"

namespace winops {
namespace {

// The characters a terminal obeys without showing them, beyond C0 and C1: the bidirectional
// embeddings, overrides and isolates (which reorder what follows on the line), the zero-width
// characters and marks, the byte order mark, and the line and paragraph separators.
bool IsInvisibleFormatting(std::uint32_t c) {
    return (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
           c == 0xFEFF;
}

// What the text holds at a position: a character shown as it is, a control character (C1 or an
// invisible formatting character, written as \uXXXX), or bytes that are no UTF-8 (a terminal that
// reads 8-bit codes takes 0x80 to 0x9F for controls).
enum class Part { Shown, C0OrDelete, Unicode, IllFormed };

Part PartAt(std::string_view rest, std::size_t* length) {
    const auto c = static_cast<unsigned char>(rest[0]);
    *length = 1;
    if (IsC0OrDelete(c)) return Part::C0OrDelete;
    if (c < kFirstNonAscii) return Part::Shown;
    const Utf8Part part = FirstUtf8Part(rest);
    *length = part.length;
    if (!part.wellFormed) return Part::IllFormed;
    const std::uint32_t codePoint = CodePoint(rest.substr(0, part.length));
    return IsC1(codePoint) || IsInvisibleFormatting(codePoint) ? Part::Unicode : Part::Shown;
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
            case Part::Unicode: {
                const std::uint32_t codePoint = CodePoint(text.substr(i, length));
                out += "\\u";
                AppendHexByte(out, static_cast<unsigned char>(codePoint >> 8));
                AppendHexByte(out, static_cast<unsigned char>(codePoint & 0xFF));
                break;
            }
            case Part::IllFormed:
                for (std::size_t j = 0; j < length; ++j) {
                    out += "\\x";
                    AppendHexByte(out, static_cast<unsigned char>(text[i + j]));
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
                        AppendHexByte(out, c);
                }
                break;
        }
    }
    return out;
}

}  // namespace winops
