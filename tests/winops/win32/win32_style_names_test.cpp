// Styles by name: each bit named once, bits shared by two names named by the window's kind, fields by their value, the rest in hex.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "winops/win32/win32_style_names.h"
#include "winops/win32/windows_api.h"

namespace winops::win32 {
namespace {

std::uint32_t Bits(long long value) { return static_cast<std::uint32_t>(value); }

TEST(Win32StyleNames, window_styles_name_every_bit_once_and_the_rest_in_hex) {
    struct Case {
        std::uint32_t style;
        const char* className;
        const char* names;
    };
    const Case cases[] = {
        // The same two bits are the boxes of a top-level window and the group and tab stop of a child.
        {Bits(WS_POPUP | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), "", "WS_POPUP | WS_MINIMIZEBOX | WS_MAXIMIZEBOX"},
        {Bits(WS_CHILD | WS_GROUP | WS_TABSTOP), "", "WS_CHILD | WS_GROUP | WS_TABSTOP"},
        // Both frame bits are the caption; one alone is itself.
        {Bits(WS_CAPTION), "", "WS_OVERLAPPED | WS_CAPTION"},
        {Bits(WS_POPUP | WS_BORDER), "", "WS_POPUP | WS_BORDER"},
        {Bits(WS_POPUP | WS_DLGFRAME | WS_DISABLED), "", "WS_POPUP | WS_DISABLED | WS_DLGFRAME"},
        {0, "", "WS_OVERLAPPED"},
        // Low bits of a class with no names of its own stay hex, all in one number.
        {Bits(WS_CHILD | 0x0405), "FensterlotTestTop", "WS_CHILD | 0x00000405"},
        // A control's own names, its class's case ignored; a field's value is one name.
        {Bits(WS_CHILD | BS_AUTORADIOBUTTON | BS_CENTER | BS_VCENTER), "BUTTON",
         "WS_CHILD | BS_AUTORADIOBUTTON | BS_CENTER | BS_VCENTER"},
        {Bits(WS_CHILD | BS_DEFPUSHBUTTON | BS_RIGHT | BS_TOP), "Button",
         "WS_CHILD | BS_DEFPUSHBUTTON | BS_RIGHT | BS_TOP"},
        {Bits(WS_CHILD | 0x0E), "Button", "WS_CHILD | BS_COMMANDLINK"},
        {Bits(WS_CHILD | ES_RIGHT | ES_MULTILINE | ES_READONLY), "edit",
         "WS_CHILD | ES_RIGHT | ES_MULTILINE | ES_READONLY"},
        {Bits(WS_CHILD | SS_ETCHEDFRAME | SS_NOTIFY | SS_PATHELLIPSIS), "Static",
         "WS_CHILD | SS_ETCHEDFRAME | SS_NOTIFY | SS_PATHELLIPSIS"},
        {Bits(WS_CHILD | SS_WORDELLIPSIS), "Static", "WS_CHILD | SS_LEFT | SS_WORDELLIPSIS"},
        {Bits(WS_CHILD | CBS_DROPDOWNLIST | CBS_SORT), "ComboBox", "WS_CHILD | CBS_DROPDOWNLIST | CBS_SORT"},
        {Bits(WS_CHILD | LBS_NOTIFY | LBS_SORT | LBS_HASSTRINGS), "ListBox",
         "WS_CHILD | LBS_NOTIFY | LBS_SORT | LBS_HASSTRINGS"},
        // A scroll bar's alignment is named by its direction, a size box's by its corner.
        {Bits(WS_CHILD | SBS_VERT | SBS_RIGHTALIGN), "ScrollBar", "WS_CHILD | SBS_VERT | SBS_RIGHTALIGN"},
        {Bits(WS_CHILD | SBS_HORZ | SBS_BOTTOMALIGN), "ScrollBar", "WS_CHILD | SBS_HORZ | SBS_BOTTOMALIGN"},
        {Bits(WS_CHILD | SBS_SIZEBOX | SBS_SIZEBOXTOPLEFTALIGN), "ScrollBar",
         "WS_CHILD | SBS_HORZ | SBS_SIZEBOX | SBS_SIZEBOXTOPLEFTALIGN"},
        {Bits(WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT), "#32770",
         "WS_POPUP | WS_CAPTION | DS_SETFONT | DS_MODALFRAME"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names);
        EXPECT_EQ(WindowStyleNames(c.style, c.className), c.names);
    }
}

TEST(Win32StyleNames, extended_and_class_styles_name_their_bits_and_clear_ones_where_windows_names_them) {
    EXPECT_EQ(ExtendedStyleNames(0), "WS_EX_LEFT | WS_EX_LTRREADING | WS_EX_RIGHTSCROLLBAR");
    EXPECT_EQ(ExtendedStyleNames(Bits(WS_EX_TOPMOST | WS_EX_RIGHT | WS_EX_RTLREADING | WS_EX_LEFTSCROLLBAR)),
              "WS_EX_TOPMOST | WS_EX_RIGHT | WS_EX_RTLREADING | WS_EX_LEFTSCROLLBAR");
    EXPECT_EQ(ExtendedStyleNames(Bits(WS_EX_LAYERED | WS_EX_NOACTIVATE | 0x40000000)),
              "WS_EX_LEFT | WS_EX_LTRREADING | WS_EX_RIGHTSCROLLBAR | WS_EX_LAYERED | WS_EX_NOACTIVATE | 0x40000000");
    EXPECT_EQ(ClassStyleNames(0), "0x00000000");
    EXPECT_EQ(ClassStyleNames(Bits(CS_HREDRAW | CS_DROPSHADOW | 0x100)), "CS_HREDRAW | CS_DROPSHADOW | 0x00000100");
}

}  // namespace
}  // namespace winops::win32
