// The text forms of handles and tasks, and reading a handle text back.
#include "winops/handle_text.h"

#include <gtest/gtest.h>

#include <optional>

namespace winops {
namespace {

// Pins down the text forms of handles and tasks, and the reader that turns a handle's decimal text
// back into its number. The tables hold exact strings, so a change of blank, sign or letter case
// shows up here, and the last test joins writer and reader in a round trip.
TEST(HandleText, shows_a_blank_before_non_negative_and_a_minus_before_negative_handles) {
    struct Case { Hwnd hwnd; const char* text; };
    // The casts make 16-bit values signed: 0xFF38 is 65336, and 65336 - 65536 = -200. 0x04A00007
    // is passed whole and stays positive.
    const Case cases[] = {
        {0, " 0"}, {0x1234, " 4660"}, {0x7FFF, " 32767"},
        {static_cast<std::int16_t>(0x8000), "-32768"}, {static_cast<std::int16_t>(0x8001), "-32767"},
        {static_cast<std::int16_t>(0xFFFF), "-1"}, {static_cast<std::int16_t>(0xFF38), "-200"},
        {0x04A00007, " 77594631"},
    };
    for (const auto& c : cases) EXPECT_EQ(HandleText(c.hwnd), c.text) << c.hwnd;
}

TEST(HandleText, shows_a_task_without_the_blank) {
    EXPECT_EQ(TaskText(0x1A2B), "6699");
    EXPECT_EQ(TaskText(0), "0");
    EXPECT_EQ(TaskText(-5), "-5");
}

TEST(HandleText, writes_the_hex_form_of_the_x_tools) {
    struct Case { Hwnd hwnd; const char* text; };
    // Negative handles appear as their 32-bit two's complement, so -200 becomes 0xffffff38.
    const Case cases[] = {
        {0, "0x0"}, {0x1a00007, "0x1a00007"}, {0xA00018, "0xa00018"}, {INT32_MAX, "0x7fffffff"},
        {-200, "0xffffff38"}, {INT32_MIN, "0x80000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(HandleHexText(c.hwnd), c.text) << c.hwnd;
}

TEST(HandleText, reads_back_what_it_wrote_and_refuses_everything_else) {
    struct Case { const char* text; std::optional<std::int32_t> value; };
    // One blank may precede a number without a sign, and may also be absent. Values one past
    // either 32-bit limit must be refused, not wrapped.
    const Case cases[] = {
        {" 4660", 4660}, {"-200", -200}, {"0", 0}, {" 0", 0}, {"4660", 4660},
        {"-2147483648", INT32_MIN}, {" 2147483647", INT32_MAX},
        {"CE:Desktopwindow", std::nullopt}, {"", std::nullopt}, {" ", std::nullopt},
        {"-", std::nullopt}, {"12x", std::nullopt}, {"x12", std::nullopt}, {"  12", std::nullopt},
        {"+12", std::nullopt}, {" -12", std::nullopt}, {"12 ", std::nullopt},
        {"2147483648", std::nullopt}, {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadHandleText(c.text), c.value) << '"' << c.text << '"';
    for (Hwnd hwnd : {0, 1, 0x1234, -1, -200, 77594631}) EXPECT_EQ(ReadHandleText(HandleText(hwnd)), hwnd);
}

}  // namespace
}  // namespace winops
