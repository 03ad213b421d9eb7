// Class names and window texts read from the properties, decoded to UTF-8.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "helper/x_test_support.h"
#include "winops/x11/x11_prefetch.h"
#include "winops/x11/x11_queries.h"
#include "winops/x11/x11_requests.h"
#include "x_fixture.h"

namespace winops::x11::testing {
namespace {

// Checks that window texts and class names, stored in X properties in several encodings, come back
// as UTF-8. The parameterized tests set a property on a window they make, or start a helper that
// sets its own title, and compare the queries' answers through x() with the expected text. Helper
// titles are also read through the prefetch, which has to agree with the single query. The test
// without a display builds a property reply in memory and decodes it directly, so it needs no
// window. In the case tables the raw bytes stand beside the text they should give.
struct TextCase {
    const char* name;
    const char* net_wm_name;  // set as UTF8_STRING when not null
    const char* wm_name_type; // WM_NAME's type when not null
    std::string wm_name;
    std::string expected;
    friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
};

class WindowText : public XQueryTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(WindowText, text_is_decoded_from_its_property) {
    const TextCase& c = GetParam();
    MadeWindow window(maker(), root(), 0, 0, 10, 10);
    // A null pointer leaves the property unset, while "" sets it with no content. The fallback
    // case depends on that difference: an empty _NET_WM_NAME has to give way to WM_NAME.
    if (c.net_wm_name) window.SetProperty(maker().Atom("_NET_WM_NAME"), maker().Atom("UTF8_STRING"), c.net_wm_name);
    if (c.wm_name_type) window.SetProperty(XCB_ATOM_WM_NAME, maker().Atom(c.wm_name_type), c.wm_name);
    EXPECT_EQ(QueryWindowText(x(), window.hwnd()), c.expected);
}

// U+FFFD, the replacement character, as its three UTF-8 bytes.
const std::string kFffd = "\xEF\xBF\xBD";

// The count of replacements follows how far a bad sequence could still have been valid. E2 82 is
// the start of a three-byte character, so the pair gives one. C0 can't begin a character and ED
// can't be followed by A0, so those sequences are replaced byte by byte: two for C0 AF, three for
// ED A0 80. The NUL case passes its length, 8, since a plain literal would end after `vor`.
INSTANTIATE_TEST_SUITE_P(
    Properties, WindowText,
    ::testing::Values(
        TextCase{"net_wm_name_in_utf8", "Schließen", nullptr, "", "Schließen"},
        TextCase{"net_wm_name_wins_over_wm_name", "Schließen", "STRING", "Alt", "Schließen"},
        TextCase{"empty_net_wm_name_falls_back_to_wm_name", "", "STRING", "Alt", "Alt"},
        TextCase{"latin1_wm_name", nullptr, "STRING", "Gr\xFC\xDF Gott", "Grüß Gott"},
        TextCase{"utf8_wm_name", nullptr, "UTF8_STRING", "Tür", "Tür"},
        TextCase{"compound_text_escapes_skipped", nullptr, "COMPOUND_TEXT", "\x1B-AT\xFCr \x1B(Bzu", "Tür zu"},
        TextCase{"compound_text_utf8_segment", nullptr, "COMPOUND_TEXT", "a\x1B%G\xE2\x82\xAC\x1B%@b", "a€b"},
        TextCase{"stray_byte_becomes_replacement", "ab\xFF" "cd", nullptr, "", "ab" + kFffd + "cd"},
        TextCase{"cut_sequence_at_end_becomes_one_replacement", "x\xE2\x82", nullptr, "", "x" + kFffd},
        TextCase{"overlong_form_is_replaced_byte_by_byte", "\xC0\xAF", nullptr, "", kFffd + kFffd},
        TextCase{"surrogate_is_replaced", "\xED\xA0\x80!", nullptr, "", kFffd + kFffd + kFffd + "!"},
        TextCase{"four_byte_sequence_passes", "\xF0\x9F\x98\x80", nullptr, "", "\xF0\x9F\x98\x80"},
        TextCase{"text_ends_at_a_nul", nullptr, "STRING", std::string("vor\0nach", 8), "vor"},
        TextCase{"no_name_at_all_is_empty", nullptr, nullptr, "", ""}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// COMPOUND_TEXT titles of the helper's windows, written byte by byte from the ISO 2022
// designations: ESC $ ) F puts a 94x94 set in GR (its rows and columns + 0x80: 亜 is JIS X 0208
// 0x3021, here B0 A1), ESC $ ( F in GL, ESC - F a 96 set's right half in GR; GL is ASCII and GR
// Latin-1 until designated otherwise.
struct CompoundTextCase {
    const char* name;
    std::string wm_name;
    std::string expected;
    // GoogleTest finds this by argument-dependent lookup and prints a failing case by its name
    // instead of its raw contents.
    friend void PrintTo(const CompoundTextCase& c, std::ostream* os) { *os << c.name; }
};

class CompoundTextTitle : public XQueryTest, public ::testing::WithParamInterface<CompoundTextCase> {};

TEST_P(CompoundTextTitle, comes_back_in_utf8_one_by_one_and_prefetched) {
    const CompoundTextCase& c = GetParam();
    const fensterlot::testing::TestWindows helper({"--compound-text-title", c.wm_name});
    const auto window = static_cast<Hwnd>(helper.Id("top"));
    EXPECT_EQ(QueryWindowText(x(), window), c.expected);
    const X11Prefetch prefetch = X11Prefetch::Subtree(x(), window, false);
    const std::optional<std::string_view> prefetched = prefetch.WindowText(window);
    // An empty optional has to stop the test here, because the next line dereferences it.
    ASSERT_TRUE(prefetched.has_value());
    EXPECT_EQ(*prefetched, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    CharacterSets, CompoundTextTitle,
    ::testing::Values(
        CompoundTextCase{"jis_x0208", "\x1B$)B\xB0\xA1\xC1\xEB", "亜窓"},
        CompoundTextCase{"jis_x0208_in_gl", "\x1B$(B\x30\x21\x41\x6B", "亜窓"},
        CompoundTextCase{"ks_c5601", "\x1B$)C\xC3\xA2 \xC7\xD1", "창 한"},
        CompoundTextCase{"gb2312", "\x1B$)A\xB4\xB0\xBF\xDA", "窗口"},
        CompoundTextCase{"iso8859_2", "\x1B-B\xA3\xF3" "d\xBC", "Łódź"},
        CompoundTextCase{"iso8859_5", "\x1B-L\xBE\xDA\xDD\xDE", "Окно"},
        CompoundTextCase{"iso8859_7", "\x1B-F\xD0\xE1\xF1\xDC\xE8\xF5\xF1\xEF", "Παράθυρο"},
        CompoundTextCase{"iso8859_8", "\x1B-H\xE7\xEC\xE5\xEF", "חלון"},
        CompoundTextCase{"iso8859_9", "\x1B-MI\xFE\xFDk", "Işık"},
        CompoundTextCase{"iso8859_15", "\x1B-b\xA4 5", "€ 5"},
        CompoundTextCase{"latin1_by_default", "Gr\xFC\xDF Gott", "Grüß Gott"},
        CompoundTextCase{"sets_mixed", "Fenster \x1B$)B\xC1\xEB \x1B$)C\xC3\xA2 \x1B-L\xBE\xDA\xDD\xDE \x1B-A\xFC",
                         "Fenster 窓 창 Окно ü"},
        CompoundTextCase{"utf8_segment", "a\x1B%G\xE2\x82\xAC\x1B%@b", "a€b"}),
    [](const ::testing::TestParamInfo<CompoundTextCase>& info) { return std::string(info.param.name); });

// A property reply as xcb hands it over, built in memory: the header, then the value padded to
// `length` 4-byte units.
class PropertyReply {
public:
    // The division rounds up to whole 4-byte units: a value of 6 bytes gets 8 bytes of room and a
    // `length` of 2, while value_len stays 6, so a reader doesn't take the padding for text.
    PropertyReply(xcb_atom_t type, std::string_view value)
        : buffer_(sizeof(xcb_get_property_reply_t) + (value.size() + 3) / 4 * 4) {
        // Placement new starts the lifetime of a reply object inside the byte buffer, and the
        // braces zero the fields that aren't set below.
        auto* reply = new (buffer_.data()) xcb_get_property_reply_t{};
        // With 8-bit items, value_len counts bytes.
        reply->format = 8;
        reply->length = static_cast<std::uint32_t>((value.size() + 3) / 4);
        reply->type = type;
        reply->value_len = static_cast<std::uint32_t>(value.size());
        // The value starts right behind the header, which is where xcb_get_property_value looks
        // for it.
        std::memcpy(buffer_.data() + sizeof(xcb_get_property_reply_t), value.data(), value.size());
    }
    const xcb_get_property_reply_t* get() const {
        // The buffer's pointer is one to bytes, so std::launder is needed to reach the reply
        // object made there. The result points into buffer_ and is valid only as long as this
        // PropertyReply lives.
        return std::launder(reinterpret_cast<const xcb_get_property_reply_t*>(buffer_.data()));
    }

private:
    std::vector<unsigned char> buffer_;  // new[] aligns it for any reply header
};

TEST(CompoundTextWithoutDisplay, is_read_in_its_latin1_subset) {
    CompoundTextDecoder no_display("not a display");
    // ESC $ ) B asks for JIS X 0208, which can't be converted here; nullopt reports that, and the
    // cases below show what TextFromWmName then gives.
    EXPECT_EQ(no_display.ToUtf8("\x1B$)B\xB0\xA1"), std::nullopt);
    // No server hands out these numbers; the replies below are tagged with atoms.compoundText, so
    // type and atom match.
    const TextAtoms atoms{300, 301, 302};
    const struct {
        std::string wm_name;
        std::string expected;
    } cases[] = {
        {"\x1B-AT\xFCr \x1B(Bzu", "Tür zu"},
        {"a\x1B%G\xE2\x82\xAC\x1B%@b", "a€b"},
        {"\x1B$)B\xB0\xA1", "°¡"},  // JIS X 0208 as its Latin-1 look-alikes
        {"\x1B%G\xFF\x1B%@", "\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // The temporary reply lives until the end of the full expression, so its pointer holds
        // through the call.
        EXPECT_EQ(TextFromWmName(PropertyReply(atoms.compoundText, c.wm_name).get(), atoms, no_display), c.expected);
    }
}

TEST_F(XQueryTest, a_long_title_comes_back_whole) {
    MadeWindow window(maker(), root(), 0, 0, 10, 10);
    std::string title;
    // 300 letters of two bytes each make 600 bytes, so a title cut short would show in the
    // comparison.
    for (int i = 0; i < 300; ++i) title += "ß";
    window.SetProperty(maker().Atom("_NET_WM_NAME"), maker().Atom("UTF8_STRING"), title);
    EXPECT_EQ(QueryWindowText(x(), window.hwnd()), title);
}

struct ClassCase {
    const char* name;
    std::uint16_t window_class;
    // Tells a missing WM_CLASS from one that is set.
    bool has_wm_class;
    // Two NUL-terminated strings, instance before class, so the cases pass explicit lengths:
    // `xterm` and `XTerm` with their NULs are 12 bytes.
    std::string wm_class;
    std::string expected;
    friend void PrintTo(const ClassCase& c, std::ostream* os) { *os << c.name; }
};

class ClassName : public XQueryTest, public ::testing::WithParamInterface<ClassCase> {};

TEST_P(ClassName, class_is_the_wm_class_part_or_the_core_class) {
    const ClassCase& c = GetParam();
    MadeWindow window(maker(), root(), 0, 0, 10, 10, c.window_class);
    if (c.has_wm_class) window.SetProperty(XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, c.wm_class);
    EXPECT_EQ(QueryClassName(x(), window.hwnd()), c.expected);
}

// `nur` has an instance string but nothing after its NUL, so the query falls back to the core
// class as if the property were missing.
INSTANTIATE_TEST_SUITE_P(
    Windows, ClassName,
    ::testing::Values(
        ClassCase{"second_string_of_wm_class", XCB_WINDOW_CLASS_INPUT_OUTPUT, true, std::string("xterm\0XTerm\0", 12), "XTerm"},
        ClassCase{"latin1_wm_class", XCB_WINDOW_CLASS_INPUT_OUTPUT, true, std::string("k\0K\xE4se\0", 8), "Käse"},
        ClassCase{"wm_class_without_class_part", XCB_WINDOW_CLASS_INPUT_OUTPUT, true, std::string("nur\0", 4), "InputOutput"},
        ClassCase{"no_wm_class_input_output", XCB_WINDOW_CLASS_INPUT_OUTPUT, false, "", "InputOutput"},
        ClassCase{"no_wm_class_input_only", XCB_WINDOW_CLASS_INPUT_ONLY, false, "", "InputOnly"}),
    [](const ::testing::TestParamInfo<ClassCase>& info) { return std::string(info.param.name); });

TEST_F(XQueryTest, the_root_has_the_core_class) {
    EXPECT_EQ(QueryClassName(x(), static_cast<Hwnd>(root())), "InputOutput");
}

}  // namespace
}  // namespace winops::x11::testing
