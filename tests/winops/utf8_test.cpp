// Telling well-formed UTF-8 from ill-formed bytes: the first part of a text and the sanitized text.
#include "winops/utf8.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace winops {
namespace {

// The expected text for a run of ill-formed parts, one replacement character for each part,
// however many bytes it has.
std::string Replacements(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += kReplacementCharacter;
    return out;
}

struct Utf8Case {
    std::string_view name;
    // Built from a literal, so it ends at the first zero byte; a row with a zero byte inside would
    // need its length given.
    std::string_view bytes;
    // For ill-formed input this is the number of bytes that one replacement character stands for.
    std::size_t firstLength;  // the part the bytes start with
    // Speaks of the first part alone: the row "mixed" has true here, for its "c", though
    // ill-formed bytes follow.
    bool firstWellFormed;
    std::string sanitized;
    // GoogleTest finds this friend through the argument's type and prints the row's name instead
    // of its raw bytes.
    friend void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }
};

class Utf8Test : public ::testing::TestWithParam<Utf8Case> {};

// Checks the single step and the whole pass on the same bytes, so the two cannot disagree about
// where the first part ends without a row failing.
TEST_P(Utf8Test, finds_the_first_part_and_replaces_each_ill_formed_part_once) {
    const Utf8Case& c = GetParam();
    const Utf8Part first = FirstUtf8Part(c.bytes);
    EXPECT_EQ(first.length, c.firstLength);
    EXPECT_EQ(first.wellFormed, c.firstWellFormed);
    EXPECT_EQ(SanitizeUtf8(c.bytes), c.sanitized);
}

// The second byte decides how long an ill-formed part is. After E0 only A0 to BF may follow, so in
// E0 80 AF the lead stands alone and 80 and AF are strays: three replacements. E2 82 is a valid
// start, so before "x" it is one part of 2 bytes and gives one. ED allows 80 to 9F, which shuts
// out surrogates, and F4 allows 80 to 8F, which ends the range at U+10FFFF. In "mixed", E9 is a
// lead byte cut off by the blank. Row names become test names, so they must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Test,
    ::testing::Values(
        // Well formed, 1 to 4 bytes, at the ends of each range.
        Utf8Case{"ascii", "A", 1, true, "A"},
        Utf8Case{"del", "\x7F", 1, true, "\x7F"},
        Utf8Case{"two_bytes_lowest", "\xC2\x80", 2, true, "\xC2\x80"},
        Utf8Case{"two_bytes_umlaut", "\xC3\xA4!", 2, true, "\xC3\xA4!"},
        Utf8Case{"two_bytes_highest", "\xDF\xBF", 2, true, "\xDF\xBF"},
        Utf8Case{"three_bytes_lowest", "\xE0\xA0\x80", 3, true, "\xE0\xA0\x80"},
        Utf8Case{"three_bytes_euro", "\xE2\x82\xAC", 3, true, "\xE2\x82\xAC"},
        Utf8Case{"three_bytes_below_the_surrogates", "\xED\x9F\xBF", 3, true, "\xED\x9F\xBF"},
        Utf8Case{"three_bytes_above_the_surrogates", "\xEE\x80\x80", 3, true, "\xEE\x80\x80"},
        Utf8Case{"three_bytes_highest", "\xEF\xBF\xBF", 3, true, "\xEF\xBF\xBF"},
        Utf8Case{"four_bytes_lowest", "\xF0\x90\x80\x80", 4, true, "\xF0\x90\x80\x80"},
        Utf8Case{"four_bytes_magnifier", "\xF0\x9F\x94\x8D", 4, true, "\xF0\x9F\x94\x8D"},
        Utf8Case{"four_bytes_last_code_point", "\xF4\x8F\xBF\xBF", 4, true, "\xF4\x8F\xBF\xBF"},
        // Overlong forms: the lead byte alone is the ill-formed part, each byte after it another.
        Utf8Case{"overlong_two_bytes_c0", "\xC0\xAF", 1, false, Replacements(2)},
        Utf8Case{"overlong_two_bytes_c1", "\xC1\xBF", 1, false, Replacements(2)},
        Utf8Case{"overlong_three_bytes", "\xE0\x80\xAF", 1, false, Replacements(3)},
        Utf8Case{"overlong_three_bytes_highest", "\xE0\x9F\xBF", 1, false, Replacements(3)},
        Utf8Case{"overlong_four_bytes", "\xF0\x8F\xBF\xBF", 1, false, Replacements(4)},
        // Surrogates.
        Utf8Case{"surrogate_lowest", "\xED\xA0\x80", 1, false, Replacements(3)},
        Utf8Case{"surrogate_highest", "\xED\xBF\xBF", 1, false, Replacements(3)},
        // Past U+10FFFF, and bytes that start nothing.
        Utf8Case{"past_the_last_code_point", "\xF4\x90\x80\x80", 1, false, Replacements(4)},
        Utf8Case{"lead_f5", "\xF5\x80\x80\x80", 1, false, Replacements(4)},
        Utf8Case{"lead_f7", "\xF7\xBF\xBF\xBF", 1, false, Replacements(4)},
        Utf8Case{"bytes_fe_and_ff", "\xFE\xFF", 1, false, Replacements(2)},
        Utf8Case{"stray_continuation_bytes", "\x80\xBF", 1, false, Replacements(2)},
        // Truncated: the valid start of a sequence is one part, whatever follows it.
        Utf8Case{"two_bytes_cut_at_the_end", "\xC3", 1, false, Replacements(1)},
        Utf8Case{"three_bytes_cut_at_the_end", "\xE2\x82", 2, false, Replacements(1)},
        Utf8Case{"four_bytes_cut_at_the_end", "\xF0\x9F\x94", 3, false, Replacements(1)},
        Utf8Case{"three_bytes_cut_before_ascii", "\xE2\x82" "x", 2, false, Replacements(1) + "x"},
        Utf8Case{"four_bytes_cut_before_ascii", "\xF0\x9F\x94" "A", 3, false, Replacements(1) + "A"},
        Utf8Case{"cut_before_a_character", "\xE2\x82\xC3\xA4", 2, false, Replacements(1) + "\xC3\xA4"},
        Utf8Case{"cut_before_the_next_lead", "\xF0\x9F\xF0\x9F\x94\x8D", 2, false,
                 Replacements(1) + "\xF0\x9F\x94\x8D"},
        // A mixed text: only the ill-formed parts change.
        Utf8Case{"mixed", "caf\xE9 \xC3\xA4\xED\xA0\x80\xE2\x82\xAC", 1, true,
                 "caf" + Replacements(1) + " \xC3\xA4" + Replacements(3) + "\xE2\x82\xAC"}),
    [](const auto& info) { return std::string(info.param.name); });

// Asks SanitizeUtf8 alone; the table's test also calls FirstUtf8Part, and no row there gives it an
// empty input.
TEST(SanitizeUtf8Test, an_empty_text_stays_empty) { EXPECT_EQ(SanitizeUtf8(""), ""); }

}  // namespace
}  // namespace winops
