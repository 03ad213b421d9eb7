// Fuzzes the escapes of other programs' texts: what comes out is well-formed UTF-8 without a
// control or invisible formatting character, and a text is changed exactly when it holds something to escape.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "winops/control_escape.h"
#include "winops/utf8.h"

namespace {

void Check(bool holds, const char* property, std::string_view text) {
    if (holds) return;
    std::fprintf(stderr, "broken: %s, %zu bytes\n", property, text.size());
    std::abort();
}

// The UTF-8 bytes of the characters that reorder or hide what follows on a terminal's line:
// U+200B to U+200F, U+2028 to U+202E, U+2066 to U+2069 and U+FEFF, matched by their bytes rather
// than by decoding, as the escapes find them.
bool InvisibleFormatting(std::string_view character) {
    if (character.size() != 3) return false;
    const auto b0 = static_cast<unsigned char>(character[0]);
    const auto b1 = static_cast<unsigned char>(character[1]);
    const auto b2 = static_cast<unsigned char>(character[2]);
    if (b0 == 0xEF) return b1 == 0xBB && b2 == 0xBF;
    if (b0 != 0xE2) return false;
    if (b1 == 0x80) return (b2 >= 0x8B && b2 <= 0x8F) || (b2 >= 0xA8 && b2 <= 0xAE);
    return b1 == 0x81 && b2 >= 0xA6 && b2 <= 0xA9;
}

// Well-formed UTF-8 with no C0, DEL, C1 or invisible formatting character in it.
bool Harmless(std::string_view text) {
    while (!text.empty()) {
        const winops::Utf8Part part = winops::FirstUtf8Part(text);
        if (!part.wellFormed) return false;
        const auto c = static_cast<unsigned char>(text[0]);
        if (c < 0x20 || c == 0x7F) return false;
        if (c == 0xC2 && static_cast<unsigned char>(text[1]) <= 0x9F) return false;
        if (InvisibleFormatting(text.substr(0, part.length))) return false;
        text.remove_prefix(part.length);
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string shown = winops::EscapeControlCharacters(text);
    Check(Harmless(shown), "the escaped text is harmless", text);
    Check(winops::HasControlCharacters(text) == (shown != text), "changed exactly when something is escaped", text);
    Check(!winops::HasControlCharacters(shown), "nothing left to escape", text);
    Check(shown.size() >= text.size(), "nothing dropped", text);
    return 0;
}
