// The Win32 window maker's report agrees with what another process reads of its windows and pixels.
#include <gtest/gtest.h>

#include <array>

#include "win32_screen_pixels.h"
#include "win32_test_windows.h"

namespace {

using fensterlot::testing::Utf8;
using fensterlot::testing::Win32ScreenPixels;
using fensterlot::testing::Win32TestWindows;

// Window handles have 32 significant bits, so the reported number can be widened back to a full
// handle by sign extension.
HWND Handle(std::int32_t id) { return static_cast<HWND>(LongToHandle(id)); }

TEST(Win32TestWindows, reports_its_windows_as_another_process_finds_them) {
    Win32TestWindows windows({L"--at", L"120,110,300,200"});
    const auto& top = windows.Window("top");
    EXPECT_EQ(top.className, "FensterlotTestTop");
    EXPECT_EQ(top.text, "Fenster Äöü ✓");
    // The option gives position and size, the report gives edges: 120 + 300 = 420 and 110 + 200 =
    // 310.
    EXPECT_EQ((std::array{top.left, top.top, top.right, top.bottom}), (std::array{120, 110, 420, 310}));
    EXPECT_EQ(top.parent, HandleToLong(GetDesktopWindow()));
    EXPECT_EQ(windows.Window("child").parent, top.handle);
    EXPECT_EQ(windows.Window("child").className, "Edit");
    EXPECT_EQ(windows.Window("child").text, "Kind Äöü ✓");
    EXPECT_EQ(windows.Window("label").className, "Static");

    DWORD pid = 0;
    GetWindowThreadProcessId(Handle(top.handle), &pid);
    EXPECT_EQ(pid, windows.Pid());
    EXPECT_NE(pid, GetCurrentProcessId());
    wchar_t className[64] = {};
    GetClassNameW(Handle(windows.Id("child")), className, 64);
    EXPECT_EQ(Utf8(className), "Edit");
    EXPECT_NE(windows.Path().find("fensterlot-win32-windows.exe"), std::string::npos) << windows.Path();

    // The inside is filled with the helper's colour, as a program reading the screen sees it.
    RECT inside{};
    GetClientRect(Handle(top.handle), &inside);
    // A point in the horizontal middle, 20 pixels above the bottom of the client area. It is in
    // client coordinates and must be converted, as Grab takes screen points.
    POINT middle{inside.right / 2, inside.bottom - 20};
    ClientToScreen(Handle(top.handle), &middle);
    EXPECT_EQ(Win32ScreenPixels::Grab(middle.x, middle.y, 1, 1).At(middle.x, middle.y), 0xF0A050u);

    // Stop waits for the helper, whose windows go with its process, before IsWindow asks. The
    // reference top stays valid, because the report is kept when the child is dropped.
    windows.Stop();
    EXPECT_FALSE(IsWindow(Handle(top.handle)));
}

TEST(Win32TestWindows, cover_lies_in_front_and_the_hung_window_answers_no_message) {
    Win32TestWindows windows({L"--cover", L"150,150,100,80", L"--hung"});
    const auto& cover = windows.Window("cover");
    EXPECT_EQ(cover.className, "FensterlotTestCover");
    // The cover spans 150 to 250 across and 150 to 230 down, so (200, 190) is its centre.
    EXPECT_EQ(WindowFromPoint(POINT{200, 190}), Handle(cover.handle));

    DWORD_PTR result = 0;
    wchar_t text[64] = {};
    // A return of 0 means the message was not answered. The 200 ms limit keeps the test from
    // blocking on the hung window, as a plain SendMessageW would.
    EXPECT_EQ(SendMessageTimeoutW(Handle(windows.Id("hung")), WM_GETTEXT, 64, reinterpret_cast<LPARAM>(text),
                                  SMTO_ABORTIFHUNG, 200, &result),
              0);
    // This text comes from the helper's own report, read in the constructor, so no message to the
    // hung window is needed.
    EXPECT_EQ(windows.Window("hung").text, "Hängt");
}

}  // namespace
