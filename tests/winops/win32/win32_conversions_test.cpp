// The Win32 backend's conversions: handles kept in 32 bits, UTF-16 and UTF-8, module names of program files.
#include <gtest/gtest.h>

#include <string>

#include "winops/win32/win32_handles.h"
#include "winops/win32/win32_process.h"
#include "winops/win32/win32_utf16.h"

namespace winops::win32 {
namespace {

// Runs tables of cases through the backend's conversions, with SCOPED_TRACE naming the case that
// fails. Handles and well-formed texts must come back unchanged from a round trip or convert
// equally in both directions. Malformed text and module names lose something, so they are checked
// one way only.
TEST(Win32Handles, a_handle_keeps_all_32_bits_both_ways) {
    // The last value has its top bit set and becomes -2147483647 as a signed number.
    for (const Hwnd hwnd : {0, 0x10, 0x1234, 0x10010, 0x7FFFFFFF, -1, -200, static_cast<Hwnd>(0x80000001u)}) {
        SCOPED_TRACE(hwnd);
        EXPECT_EQ(ToHwnd(ToHWND(hwnd)), hwnd);
        EXPECT_EQ(HandleToLong(ToHWND(hwnd)), hwnd);
    }
    // Above 16 bits: cutting would name another window.
    EXPECT_NE(ToHwnd(ToHWND(0x10010)), 0x10);
    EXPECT_EQ(ToHwnd(GetDesktopWindow()), HandleToLong(GetDesktopWindow()));
}

TEST(Win32Utf16, texts_go_both_ways_and_unpaired_surrogates_become_replacement_characters) {
    struct Case {
        std::wstring wide;
        std::string utf8;
    };
    // U+1D11E takes two UTF-16 units but four bytes in UTF-8.
    for (const Case& c : {Case{L"", ""}, Case{L"Fenster", "Fenster"}, Case{L"\u00c4\u00f6\u00fc \u2713", "Äöü ✓"},
                          Case{L"\U0001D11E", "𝄞"}, Case{L"Schlie\u00dfen", "Schließen"}}) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(Utf8FromWide(c.wide), c.utf8);
        EXPECT_EQ(WideFromUtf8(c.utf8), c.wide);
    }
    // The literal is split because a hex escape would otherwise take in the b as another digit.
    EXPECT_EQ(Utf8FromWide(std::wstring(L"a") + wchar_t(0xD834) + L"b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(WideFromUtf8("a\xFF" "b"), std::wstring(L"a\uFFFDb"));
}

TEST(Win32ModuleName, is_the_file_name_without_folder_and_extension_its_case_kept) {
    struct Case {
        const char* path;
        const char* module;
    };
    // Only the last extension goes, so schön.v2.exe keeps .v2, and a dot that begins the file name
    // starts no extension.
    for (const Case& c : {Case{"C:\\WINDOWS\\NOTEPAD.EXE", "NOTEPAD"},
                          Case{"Z:\\work\\bin\\fensterlot-win32-windows.exe", "fensterlot-win32-windows"},
                          Case{"C:\\Program Files\\Ein Programm\\schön.v2.exe", "schön.v2"},
                          Case{"C:/mixed/slashes.exe", "slashes"}, Case{"C:\\no\\extension", "extension"},
                          Case{"C:\\x\\.hidden", ".hidden"}, Case{"bare.exe", "bare"}}) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ModuleNameOfPath(c.path), c.module);
    }
}

}  // namespace
}  // namespace winops::win32
