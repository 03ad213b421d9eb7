// Property bytes decoded as xprop shows them, without a server: texts, atoms, numbers, windows, WM_STATE, and what is not decoded.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "winops/x11/x11_property_decoding.h"

namespace winops::x11 {
namespace {

// Items of 16 or 32 bits laid out as xcb hands them over: in the machine's byte order.
template <typename T>
std::string Items(std::initializer_list<T> items) {
    std::string bytes(items.size() * sizeof(T), '\0');
    std::size_t at = 0;
    for (T item : items) {
        std::memcpy(bytes.data() + at, &item, sizeof item);
        at += sizeof item;
    }
    return bytes;
}
std::string Longs(std::initializer_list<std::uint32_t> items) { return Items(items); }

struct DecodeCase {
    const char* name;
    const char* type;
    int format;
    std::string bytes;
    bool cut;
    std::optional<std::string> shown;
    friend void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }
};

// The atoms the server would name, and the naming's word for the others.
std::string AtomName(std::uint32_t atom) {
    switch (atom) {
        case 0: return "None";
        case 300: return "_NET_WM_STATE_ABOVE";
        case 301: return "_NET_WM_STATE_STICKY";
        default: return "?" + std::to_string(atom);
    }
}

// libX11's decoding stands in as: "<ct:BYTES>", or declining for texts that begin with '!'.
std::optional<std::string> CompoundText(std::string_view bytes) {
    if (!bytes.empty() && bytes.front() == '!') return std::nullopt;
    return "<ct:" + std::string(bytes) + ">";
}

class PropertyDecoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(PropertyDecoding, value_is_shown_as_xprop_shows_it) {
    const DecodeCase& c = GetParam();
    const PropertyData data{c.type, c.format, c.bytes, c.cut};
    const PropertyNaming naming{AtomName, CompoundText};
    EXPECT_EQ(DecodePropertyValue(data, naming), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Types, PropertyDecoding,
    testing::Values(
        DecodeCase{"latin1_string", "STRING", 8, "Gr\xFC\xDF Gott", false, "\"Grüß Gott\""},
        DecodeCase{"strings_parted_by_nuls_trailing_nul_parts_nothing", "STRING", 8, std::string("xterm\0XTerm\0", 12),
                   false, "\"xterm\", \"XTerm\""},
        DecodeCase{"empty_texts_between_nuls_are_kept", "STRING", 8, std::string("\0\0", 2), false, "\"\", \"\""},
        DecodeCase{"empty_string", "STRING", 8, "", false, "\"\""},
        DecodeCase{"quote_and_backslash_are_escaped", "UTF8_STRING", 8, "a\"b\\c", false, "\"a\\\"b\\\\c\""},
        DecodeCase{"utf8_string_passes_as_it_is", "UTF8_STRING", 8, "Tür \xE2\x80\xAE\x1B[31m<b>", false,
                   "\"Tür \xE2\x80\xAE\x1B[31m<b>\""},
        DecodeCase{"ill_formed_utf8_is_left_for_the_writer", "UTF8_STRING", 8, "a\xFF", false, "\"a\xFF\""},
        DecodeCase{"compound_text_through_libx11", "COMPOUND_TEXT", 8, std::string("eins\0zwei", 9), false,
                   "\"<ct:eins>\", \"<ct:zwei>\""},
        DecodeCase{"compound_text_that_libx11_declines_is_read_as_latin1", "COMPOUND_TEXT", 8,
                   "!\x1B-AT\xFCr", false, "\"!Tür\""},
        DecodeCase{"atom_list_by_name", "ATOM", 32, Longs({300, 301}), false,
                   "_NET_WM_STATE_ABOVE, _NET_WM_STATE_STICKY"},
        DecodeCase{"atom_none_and_others_as_the_naming_gives_them", "ATOM", 32, Longs({0, 999}), false, "None, ?999"},
        DecodeCase{"cardinal_list", "CARDINAL", 32, Longs({0, 1, 4294967295u}), false, "0, 1, 4294967295"},
        DecodeCase{"cardinal_of_8_bits", "CARDINAL", 8, "\x01\xFF", false, "1, 255"},
        DecodeCase{"cardinal_of_16_bits", "CARDINAL", 16, Items<std::uint16_t>({65535, 7}), false, "65535, 7"},
        DecodeCase{"empty_cardinal", "CARDINAL", 32, "", false, ""},
        DecodeCase{"integer_negative", "INTEGER", 32, Longs({static_cast<std::uint32_t>(-200), 5}), false, "-200, 5"},
        DecodeCase{"integer_negative_of_16_bits", "INTEGER", 16, Items<std::uint16_t>({0xFFFF}), false, "-1"},
        DecodeCase{"integer_negative_of_8_bits", "INTEGER", 8, "\x80", false, "-128"},
        DecodeCase{"window", "WINDOW", 32, Longs({0x1e00003}), false, "window id # 0x1e00003"},
        DecodeCase{"windows", "WINDOW", 32, Longs({0x1e00003, 0}), false, "window id # 0x1e00003, 0x0"},
        DecodeCase{"wm_state_normal", "WM_STATE", 32, Longs({1, 0}), false, "window state: Normal, icon window: 0x0"},
        DecodeCase{"wm_state_iconic", "WM_STATE", 32, Longs({3, 0x400001}), false,
                   "window state: Iconic, icon window: 0x400001"},
        DecodeCase{"wm_state_withdrawn_alone", "WM_STATE", 32, Longs({0}), false, "window state: Withdrawn"},
        DecodeCase{"wm_state_unknown_state_by_number", "WM_STATE", 32, Longs({7, 0}), false,
                   "window state: 7, icon window: 0x0"},
        DecodeCase{"cut_value_ends_in_dots", "CARDINAL", 32, Longs({1, 2}), true, "1, 2, ..."},
        DecodeCase{"cut_text_ends_in_dots", "STRING", 8, "abc", true, "\"abc\", ..."},
        // What is not decoded: the writer tells the type and the size.
        DecodeCase{"unknown_type", "_FENSTERLOT_BLOB", 8, "abc", false, std::nullopt},
        DecodeCase{"empty_wm_state", "WM_STATE", 32, "", false, std::nullopt},
        DecodeCase{"atom_of_8_bits_does_not_fit", "ATOM", 8, "abcd", false, std::nullopt},
        DecodeCase{"string_of_32_bits_does_not_fit", "STRING", 32, "abcd", false, std::nullopt},
        DecodeCase{"window_of_16_bits_does_not_fit", "WINDOW", 16, "ab", false, std::nullopt},
        DecodeCase{"last_item_cut_short", "CARDINAL", 32, "\x01\x00\x00\x00\x02\x00", false, std::nullopt},
        DecodeCase{"format_that_is_none", "CARDINAL", 0, "", false, std::nullopt},
        DecodeCase{"format_that_is_no_format", "CARDINAL", 24, "abc", false, std::nullopt}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST(PropertyDecodingNames, only_an_atom_value_asks_for_names_in_order) {
    const std::string atoms = Longs({301, 0, 300});
    EXPECT_EQ(AtomsToName({"ATOM", 32, atoms, false}), (std::vector<std::uint32_t>{301, 0, 300}));
    EXPECT_TRUE(AtomsToName({"CARDINAL", 32, atoms, false}).empty());
    EXPECT_TRUE(AtomsToName({"ATOM", 32, "abc", false}).empty());
}

TEST(PropertyDecodingNames, without_naming_functions_atoms_show_their_numbers_and_compound_text_its_latin1) {
    const std::string atoms = Longs({300});
    EXPECT_EQ(DecodePropertyValue({"ATOM", 32, atoms, false}, {}), "0x12c");
    EXPECT_EQ(DecodePropertyValue({"COMPOUND_TEXT", 8, "T\xFCr", false}, {}), "\"Tür\"");
}

}  // namespace
}  // namespace winops::x11
