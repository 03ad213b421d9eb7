// Fuzzes the escapes of other programs' texts: what comes out is well-formed UTF-8 without a
// control character, and a text is changed exactly when it holds something to escape.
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

// Well-formed UTF-8 with no C0, DEL or C1 character in it.
bool Harmless(std::string_view text) {
    while (!text.empty()) {
        const winops::Utf8Part part = winops::FirstUtf8Part(text);
        if (!part.wellFormed) return false;
        const auto c = static_cast<unsigned char>(text[0]);
        if (c < 0x20 || c == 0x7F) return false;
        if (c == 0xC2 && static_cast<unsigned char>(text[1]) <= 0x9F) return false;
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
