// A property of another client's window asked of the server and told as a change: name, type, size and value.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "winops/window_change.h"
#include "winops/x11/x11_property_value.h"
#include "x_fixture.h"

namespace winops::x11::testing {
namespace {

struct PropertyCase {
    const char* name;
    const char* type;
    int format;
    std::vector<std::uint32_t> items;  // for 32 bits; for 8 bits, `bytes`
    std::string bytes;
    std::optional<std::string> value;
    std::size_t size;
    friend void PrintTo(const PropertyCase& c, std::ostream* out) { *out << c.name; }
};

class PropertyValue : public XQueryTest, public ::testing::WithParamInterface<PropertyCase> {};

TEST_P(PropertyValue, is_told_with_its_name_type_size_and_value) {
    const PropertyCase& c = GetParam();
    MadeWindow window(maker(), root(), 0, 0, 10, 10);
    // Names the asking connection has never met: it asks the server for them.
    const xcb_atom_t property = maker().Atom("_FENSTERLOT_TEST_" + std::string(c.name));
    const xcb_atom_t type = maker().Atom(c.type);
    if (c.format == 8) {
        window.SetProperty(property, type, c.bytes);
    } else {
        std::vector<std::uint32_t> items;
        for (std::uint32_t item : c.items)
            items.push_back(item == 0xA7A7 ? maker().Atom("_FENSTERLOT_TEST_VALUE") : item);
        xcb_change_property(maker().get(), XCB_PROP_MODE_REPLACE, window.id(), property, type, 32,
                            static_cast<std::uint32_t>(items.size()), items.data());
        maker().Sync();
    }
    WindowChange change;
    change.kind = WindowChange::Kind::PropertyChanged;
    DescribeProperty(x(), window.hwnd(), property, change);
    EXPECT_EQ(change.property, "_FENSTERLOT_TEST_" + std::string(c.name));
    EXPECT_FALSE(change.deleted);
    EXPECT_EQ(change.type, c.type);
    EXPECT_EQ(change.value, c.value);
    EXPECT_EQ(change.size, c.size);
    ExpectNoStrayErrors();
}

// 0xA7A7 in an ATOM value stands for the atom _FENSTERLOT_TEST_VALUE.
INSTANTIATE_TEST_SUITE_P(
    Types, PropertyValue,
    ::testing::Values(
        PropertyCase{"latin1", "STRING", 8, {}, "Gr\xFC\xDF", "\"Grüß\"", 4},
        PropertyCase{"utf8", "UTF8_STRING", 8, {}, std::string("T\xC3\xBCr\0zu", 7), "\"Tür\", \"zu\"", 7},
        PropertyCase{"compound_text", "COMPOUND_TEXT", 8, {}, "\x1B-AT\xFCr", "\"Tür\"", 6},
        PropertyCase{"atoms", "ATOM", 32, {XCB_ATOM_WM_NAME, 0xA7A7, 0}, "",
                     "WM_NAME, _FENSTERLOT_TEST_VALUE, None", 12},
        PropertyCase{"cardinals", "CARDINAL", 32, {1, 4294967295u}, "", "1, 4294967295", 8},
        PropertyCase{"integer", "INTEGER", 32, {static_cast<std::uint32_t>(-5)}, "", "-5", 4},
        PropertyCase{"window", "WINDOW", 32, {0x1e00003}, "", "window id # 0x1e00003", 4},
        PropertyCase{"wm_state", "WM_STATE", 32, {1, 0}, "", "window state: Normal, icon window: 0x0", 8},
        PropertyCase{"unknown_type", "_FENSTERLOT_TEST_BLOB", 8, {}, "abcde", std::nullopt, 5}),
    [](const ::testing::TestParamInfo<PropertyCase>& info) { return std::string(info.param.name); });

TEST_F(XQueryTest, a_value_past_the_limit_is_told_by_its_beginning_and_its_whole_size) {
    MadeWindow window(maker(), root(), 0, 0, 10, 10);
    const xcb_atom_t property = maker().Atom("_FENSTERLOT_TEST_LONG");
    window.SetProperty(property, XCB_ATOM_STRING, std::string(kMaxPropertyValueBytes + 10, 'a'));
    WindowChange change;
    DescribeProperty(x(), window.hwnd(), property, change);
    EXPECT_EQ(change.size, kMaxPropertyValueBytes + 10);
    ASSERT_TRUE(change.value);
    EXPECT_EQ(*change.value, "\"" + std::string(kMaxPropertyValueBytes, 'a') + "\", ...");
}

TEST_F(XQueryTest, a_property_not_there_and_one_of_a_window_gone_are_told_as_deleted) {
    const xcb_atom_t property = maker().Atom("_FENSTERLOT_TEST_ABSENT");
    std::optional<MadeWindow> window;
    window.emplace(maker(), root(), 0, 0, 10, 10);
    const Hwnd hwnd = window->hwnd();
    for (const char* when : {"not set", "window gone"}) {
        SCOPED_TRACE(when);
        WindowChange change;
        change.type = "STRING";
        change.value = "\"alt\"";
        change.size = 3;
        DescribeProperty(x(), hwnd, property, change);
        EXPECT_EQ(change.property, "_FENSTERLOT_TEST_ABSENT");
        EXPECT_TRUE(change.deleted);
        EXPECT_EQ(change.type, "");
        EXPECT_EQ(change.value, std::nullopt);
        EXPECT_EQ(change.size, 0u);
        window.reset();
    }
    ExpectNoStrayErrors();
}

TEST_F(XQueryTest, names_once_told_are_kept_by_the_connection) {
    MadeWindow window(maker(), root(), 0, 0, 10, 10);
    const xcb_atom_t property = maker().Atom("_FENSTERLOT_TEST_KEPT");
    window.SetProperty(property, XCB_ATOM_STRING, "x");
    ASSERT_EQ(x().atomNames().Find(property), nullptr);
    WindowChange change;
    DescribeProperty(x(), window.hwnd(), property, change);
    const std::string* kept = x().atomNames().Find(property);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(*kept, "_FENSTERLOT_TEST_KEPT");
    ASSERT_NE(x().atomNames().Find(XCB_ATOM_STRING), nullptr);
    EXPECT_EQ(*x().atomNames().Find(XCB_ATOM_STRING), "STRING");
}

}  // namespace
}  // namespace winops::x11::testing
