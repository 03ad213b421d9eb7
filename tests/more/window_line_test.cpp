// The browser's line for one window, made from its class name, text and handle.
#include "more/window_line.h"

#include <gtest/gtest.h>

#include <string>
#include <ostream>

namespace more {
namespace {

struct LineCase {
    const char* className;
    const char* text;
    int textCount;
    winops::Hwnd hwnd;
    const char* line;
    friend void PrintTo(const LineCase& c, std::ostream* os) { *os << "0x" << std::hex << (c.hwnd & 0xFFFF); }
};

class WindowLineFormat : public ::testing::TestWithParam<LineCase> {};

TEST_P(WindowLineFormat, the_line_joins_class_text_and_handle_text) {
    const LineCase& c = GetParam();
    EXPECT_EQ(WindowLine(c.className, c.text, c.textCount, c.hwnd), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, WindowLineFormat,
    ::testing::Values(
        LineCase{"Button", "OK", 2, 0x01F4, "Classname:Button/Caption:OK/HWND: 500"},
        LineCase{"Static", "", 0, 0x0234, "Classname:Static/Caption:(none)/HWND: 564"},
        LineCase{"", "", 0, -200, "Classname:/Caption:(none)/HWND:-200"},
        LineCase{"Edit", "x", 1, 0x7FFF, "Classname:Edit/Caption:x/HWND: 32767"},
        LineCase{"Edit", "x", 1, -32768, "Classname:Edit/Caption:x/HWND:-32768"},
        LineCase{"Edit", "x", 1, -1, "Classname:Edit/Caption:x/HWND:-1"},
        // Only the counted characters of the buffer belong to the text.
        LineCase{"Edit", "OK     ", 2, 7, "Classname:Edit/Caption:OK/HWND: 7"},
        LineCase{"Edit", "Größe  ", 5, 7, "Classname:Edit/Caption:Größe/HWND: 7"},
        // Nothing inside the class name or text is replaced.
        LineCase{"a/b:c", "x/HWND: 1", 9, 2, "Classname:a/b:c/Caption:x/HWND: 1/HWND: 2"},
        // An X11 id is positive and wide.
        LineCase{"Tk", "t", 1, 0x04A00007, "Classname:Tk/Caption:t/HWND: 77594631"}));

}  // namespace
}  // namespace more
