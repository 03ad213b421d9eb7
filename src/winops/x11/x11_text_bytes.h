// Text property bytes read into UTF-8: Latin-1, and COMPOUND_TEXT's Latin-1 subset.
#pragma once

#include <string>
#include <string_view>

namespace winops::x11 {

// Each byte as the Latin-1 character of that number (STRING's encoding).
std::string Latin1ToUtf8(std::string_view bytes);

// COMPOUND_TEXT taken in its Latin-1 subset, for when libX11 declines to decode it: escape and
// control sequences are skipped, the bytes between them read as Latin-1, a UTF-8 segment
// (ESC % G ... ESC % @) as UTF-8. Well-formed UTF-8 always.
std::string CompoundTextLatin1Reading(std::string_view bytes);

}  // namespace winops::x11
