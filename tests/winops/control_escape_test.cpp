// Control characters from other programs' texts written as visible escapes, everything else kept.
#include "winops/control_escape.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace winops {
namespace {

struct EscapeCase {
    std::string_view name;
    std::string text;
    std::string shown;
    friend void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }
};

class ControlEscapeTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(ControlEscapeTest, writes_each_control_character_as_an_escape_and_keeps_the_rest) {
    const EscapeCase& c = GetParam();
    EXPECT_EQ(EscapeControlCharacters(c.text), c.shown);
    EXPECT_EQ(HasControlCharacters(c.text), c.shown != c.text);
}

const EscapeCase kCases[] = {
    {"plain", "xterm: ~/Größe ✓", "xterm: ~/Größe ✓"},
    {"colour_bell_return", "\x1b[31mrot\a\rzurück", "\\e[31mrot\\x07\\rzurück"},
    {"tab_and_newline", "a\tb\nc", "a\\tb\\nc"},
    {"nul_and_delete", std::string("x\0y\x7f", 4), "x\\x00y\\x7f"},
    // U+009B is a terminal's one-character CSI; U+00A0 right after the C1 range is a visible blank.
    {"c1", "\xc2\x9b" "2J\xc2\x85|\xc2\xa0|\xc2\x80", "\\u009b2J\\u0085|\xc2\xa0|\\u0080"},
    // The range's ends: DEL before it, U+0080 and U+009F (a terminal's application program
    // command terminator) inside, the no-break space U+00A0 after it.
    {"c1_range_ends", "\x7f|\xc2\x80|\xc2\x9f|\xc2\xa0|\xc2\xa1", "\\x7f|\\u0080|\\u009f|\xc2\xa0|\xc2\xa1"},
    // A right-to-left override would show "txt.exe" as "exe.txt"; an isolate, a zero-width joiner,
    // the byte order mark and the line separator reorder, hide or break what follows too. Their
    // visible neighbours stay: a hair space, the hyphenation point, per mille, superscript zero.
    {"reordering_and_invisible",
     "a\u202etxt.exe\u202c|\u2066x\u2069|\u200b\u200d\u200f|\ufeff|\u2028\u2029|\u202a\u202b\u202d|\u2067\u2068",
     "a\\u202etxt.exe\\u202c|\\u2066x\\u2069|\\u200b\\u200d\\u200f|\\ufeff|\\u2028\\u2029|"
     "\\u202a\\u202b\\u202d|\\u2067\\u2068"},
    {"their_neighbours_kept", "\u200a\u2027\u2030\u2070\uff01", "\u200a\u2027\u2030\u2070\uff01"},
    {"backslash_kept", "C:\\temp\\e", "C:\\temp\\e"},
    {"ill_formed_bytes", "a\x9b" "2J/\xff\xc3(/\xc2", "a\\x9b2J/\\xff\\xc3(/\\xc2"},
    {"empty", "", ""},
};

INSTANTIATE_TEST_SUITE_P(Texts, ControlEscapeTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace winops
