// The JSON writer: escapes, replacement of ill-formed UTF-8, and the commas of nested values.
#include "cli/json_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <ostream>

namespace cli {
namespace {

// Compares the text the writer produces with exact expected literals, at two levels. The
// parameterised cases call AppendJsonString on an empty string through Quote, so the surrounding
// quotes are part of each expected result. The JsonWriterTest tests drive a JsonWriter through
// Begin, Key, value and End calls and read the result with Take, which hands out what was written
// since the previous Take.
std::string Quote(std::string_view text) {
    std::string out;
    AppendJsonString(out, text);
    return out;
}

struct EscapeCase {
    std::string_view name;
    std::string_view text;
    std::string_view json;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name in place of
    // its raw bytes, which may be ill-formed UTF-8.
    friend void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }
};

class JsonStringTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(JsonStringTest, writes_a_valid_literal) { EXPECT_EQ(Quote(GetParam().text), GetParam().json); }

using namespace std::string_view_literals;

// Literals are split where a hex escape would otherwise swallow the next letter: "\x80b" would
// read as one escape. The case that starts with NUL needs the sv suffix, since a conversion from a
// plain literal stops at the first NUL and would give empty text. A cut but so far valid sequence
// becomes one U+FFFD (E2 82), while bytes that can't continue each other get one apiece (E0 80 AF
// gives three). The names become test names, so they must be unique and keep to letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonStringTest,
    ::testing::Values(
        EscapeCase{"plain", "Fenster 1", "\"Fenster 1\""},
        EscapeCase{"quote_and_backslash", "a\"b\\c", R"("a\"b\\c")"},
        EscapeCase{"newline_tab_and_cr", "a\nb\tc\r", R"("a\u000ab\u0009c\u000d")"},
        EscapeCase{"nul_and_escape_and_del", "\0\x1b\x7f"sv, R"("\u0000\u001b\u007f")"},
        EscapeCase{"c1_controls", "a\xC2\x80" "b\xC2\x85" "c\xC2\x9B[1m\xC2\x9F", R"("a\u0080b\u0085c\u009b[1m\u009f")"},
        EscapeCase{"no_break_space_after_the_c1_controls_stays", "a\xC2\xA0" "b", "\"a\xC2\xA0" "b\""},
        EscapeCase{"slash_stays", "a/b", "\"a/b\""},
        EscapeCase{"umlauts_stay", "Schließen äöü", "\"Schließen äöü\""},
        // JSON is read by programs, not terminals: these stay exact, as the window holds them.
        EscapeCase{"reordering_and_invisible_characters_stay", "a\u202eb\u2066c\u200b\ufeff\u2028\u2029",
                   "\"a\u202eb\u2066c\u200b\ufeff\u2028\u2029\""},
        EscapeCase{"four_byte_character_stays", "\xF0\x9F\x94\x8D", "\"\xF0\x9F\x94\x8D\""},
        EscapeCase{"stray_latin1_byte", "caf\xE9!", "\"caf\xEF\xBF\xBD!\""},
        EscapeCase{"lone_continuation_bytes", "\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        EscapeCase{"cut_sequence_at_the_end", "ab\xE2\x82", "\"ab\xEF\xBF\xBD\""},
        EscapeCase{"cut_sequence_before_ascii", "\xE2\x82x", "\"\xEF\xBF\xBDx\""},
        EscapeCase{"overlong_slash", "\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        EscapeCase{"overlong_three_bytes", "\xE0\x80\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        EscapeCase{"surrogate", "\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        EscapeCase{"past_the_last_code_point", "\xF4\x90\x80\x80",
                   "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        EscapeCase{"invalid_lead_bytes", "\xF5\xFF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonWriterTest, nests_objects_and_arrays_with_commas_only_between_elements) {
    JsonWriter json;
    json.BeginObject();
    json.Key("class");
    json.String("xterm");
    json.Key("handle");
    json.Integer(-200);
    json.Key("children");
    json.BeginArray();
    json.BeginObject();
    json.Key("a");
    json.BeginArray();
    json.EndArray();
    json.EndObject();
    json.BeginObject();
    json.EndObject();
    // Follows an empty object, which still counts as an element, so a comma is due before the 7.
    json.Integer(7);
    json.Bool(true);
    json.Bool(false);
    json.Null();
    json.EndArray();
    json.Key("last");
    json.String("");
    json.EndObject();
    EXPECT_EQ(json.Take(),
              R"({"class":"xterm","handle":-200,"children":[{"a":[]},{},7,true,false,null],"last":""})");
}

TEST(JsonWriterTest, a_document_can_be_taken_in_parts_as_it_is_written) {
    // Each part taken between the writes; the commas still fall between the elements.
    JsonWriter json;
    std::string parts;
    json.BeginArray();
    parts += json.Take() + '|';
    for (int i = 0; i < 3; ++i) {
        json.BeginObject();
        json.Key("n");
        json.Integer(i);
        // Cuts while the object is still open. The closing brace and the comma thus land in the
        // next part, as in },{"n":1 on the second pass, so the writer has to remember its nesting
        // across a Take.
        parts += json.Take() + '|';
        json.EndObject();
    }
    json.EndArray();
    parts += json.Take();
    EXPECT_EQ(parts, R"([|{"n":0|},{"n":1|},{"n":2|}])");
    // A further Take with no writes in between yields nothing, so no part is handed out twice.
    EXPECT_EQ(json.Take(), "");
}

TEST(JsonWriterTest, escapes_keys_as_well_as_values) {
    JsonWriter json;
    json.BeginObject();
    json.Key("k\"\n");
    json.String("v");
    json.EndObject();
    EXPECT_EQ(json.Take(), R"({"k\"\u000a":"v"})");
}

}  // namespace
}  // namespace cli
