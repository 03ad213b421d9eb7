// The character classes and hex digits that every escaping of other programs' texts is built on.
#include "winops/control_characters.h"

#include <array>
#include <cstddef>

namespace winops {

std::uint32_t CodePoint(std::string_view character) {
    const auto lead = static_cast<unsigned char>(character[0]);
    if (character.size() == 1) return lead;
    std::uint32_t c = lead & (0x7Fu >> character.size());
    for (std::size_t i = 1; i < character.size(); ++i)
        c = (c << 6) | (static_cast<unsigned char>(character[i]) & 0x3Fu);
    return c;
}

void AppendHexByte(std::string& out, unsigned char c) {
    static constexpr std::array<char, 16> kHex{'0', '1', '2', '3', '4', '5', '6', '7',
                                               '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
}

}  // namespace winops
