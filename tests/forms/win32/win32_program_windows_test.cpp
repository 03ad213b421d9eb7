// The program's own windows, unchanged, on the Win32 forms: start-up in the work area, OK by Enter,
// the main window and the end of the program's life when its last window is closed.
#include <gtest/gtest.h>

#include <cstdlib>

#include "intro/start.h"
#include "win32_form_fixture.h"
#include "winops/sim/sim_desktop.h"
#include "wndpeek/form1_layout.h"

namespace forms::win32 {
namespace {

TEST(Win32ProgramWindows, about_window_is_centred_and_enter_brings_the_main_window) {
    Win32Toolkit toolkit;
    winops::sim::SimDesktop desktop;
    intro::Program program{toolkit, desktop};
    intro::Start(program);
    ASSERT_EQ(toolkit.LoadedCount(), 1);
    HWND about = GetForegroundWindow();
    Win32Form* aboutForm = toolkit.FindByHandle(HandleToLong(about));
    ASSERT_NE(aboutForm, nullptr);
    EXPECT_EQ(aboutForm->Name(), "intro");
    RECT outer{}, work{};
    GetWindowRect(about, &outer);
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    // Its middle on the work area's: on Wine's desktop, above the task bar's middle.
    EXPECT_LE(std::abs((outer.left + outer.right) - (work.left + work.right)), 2);
    EXPECT_LE(std::abs((outer.top + outer.bottom) - (work.top + work.bottom)), 2);

    ASSERT_TRUE(testing::PumpUntil(toolkit, [&] { return GetForegroundWindow() == about; }));
    const testing::QuitAfter bound(10000);
    testing::PressKey(VK_RETURN);
    EXPECT_TRUE(testing::PumpUntil(toolkit, [&] { return !IsWindow(about); }));
    ASSERT_TRUE(program.Form1.IsLoaded());
    auto& main = static_cast<Win32Form&>(program.Form1().form());
    EXPECT_TRUE(IsWindowVisible(main.Window()));
    EXPECT_EQ(testing::TextOf(main.Window()), testing::Wide(std::string(wndpeek::Form1Layout().caption)));
    EXPECT_NE(SendMessageW(main.Window(), WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_EQ(toolkit.LoadedCount(), 1);

    PostMessageW(main.Window(), WM_CLOSE, 0, 0);
    EXPECT_EQ(toolkit.Run(), 0);
    EXPECT_EQ(toolkit.LoadedCount(), 0);
}

}  // namespace
}  // namespace forms::win32
