// The program's three windows built by the Win32 forms from their stored layouts: each control in
// its place, of its class, with its text, as another reader of the windows finds them.
#include <gtest/gtest.h>

#include <string>

#include "helper/program_layouts.h"
#include "win32_form_fixture.h"

namespace forms::win32 {
namespace {

using fensterlot::testing::kProgramWindows;
using fensterlot::testing::ProgramWindow;
using testing::Wide;

// Lower-casing lets a class reported as "Static" equal the "static" expected below. If the call
// fails, the zeroed buffer gives an empty name.
std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    std::wstring lower = name;
    for (wchar_t& c : lower) c = static_cast<wchar_t>(towlower(c));
    return lower;
}

// Labels and image boxes share one window class, so this comparison can't tell them apart.
const wchar_t* ClassOf(Kind kind) {
    switch (kind) {
        case Kind::Label:
        case Kind::ImageBox: return L"static";
        case Kind::CommandButton: return L"button";
        case Kind::TextBox: return L"edit";
        case Kind::Outline: return L"listbox";
    }
    return L"";
}

class Win32WindowLayouts : public ::testing::TestWithParam<ProgramWindow> {};

TEST_P(Win32WindowLayouts, every_control_has_its_place_class_text_and_state) {
    Win32Toolkit toolkit;
    const FormLayout& layout = GetParam().layout();
    auto form = toolkit.Load(layout);
    auto& win = static_cast<Win32Form&>(*form);
    form->Show(false);
    HWND window = win.Window();
    const int dpi = static_cast<int>(GetDpiForWindow(window));
    EXPECT_EQ(testing::TextOf(window), Wide(std::string(layout.caption)));
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, TwipsToPixels(layout.insideWidth, dpi));
    EXPECT_EQ(client.bottom, TwipsToPixels(layout.insideHeight, dpi));
    // Fixed in size; a dialog's frame has neither a minimise nor a maximise box.
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & (WS_THICKFRAME | WS_MAXIMIZEBOX));
    EXPECT_EQ((style & WS_MINIMIZEBOX) != 0, layout.frame == Frame::Window);
    EXPECT_EQ((GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME) != 0, layout.frame == Frame::Dialog);
    for (const ControlLayout& control : layout.controls) {
        SCOPED_TRACE(std::string(control.name));
        HWND child = win.ControlWindow(control.name);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(GetAncestor(child, GA_PARENT), window);
        EXPECT_EQ(ClassOf(child), ClassOf(control.kind));
        EXPECT_EQ(IsWindowVisible(child) != FALSE, control.visible);
        EXPECT_EQ(IsWindowEnabled(child) != FALSE, control.enabled);
        // In its place, and inside the inside area: the start field ends at its right edge.
        const RECT rect = testing::ChildRect(child);
        const PixelRect place = ControlPixels(layout, control, dpi);
        EXPECT_EQ(rect.left, place.left);
        EXPECT_EQ(rect.top, place.top);
        if (control.kind != Kind::ImageBox) {  // an image box takes its picture's size
            EXPECT_EQ(rect.right - rect.left, place.width);
            EXPECT_EQ(rect.bottom - rect.top, place.height);
            EXPECT_LE(rect.right, client.right);
            EXPECT_LE(rect.bottom, client.bottom);
        }
        if (control.kind == Kind::Label || control.kind == Kind::CommandButton || control.kind == Kind::TextBox) {
            EXPECT_EQ(testing::TextOf(child), Wide(std::string(control.text)));
        }
        if (control.kind == Kind::Label) {
            EXPECT_TRUE(GetWindowLongW(child, GWL_STYLE) & SS_NOPREFIX);
        }
        if (control.kind == Kind::CommandButton) {
            EXPECT_EQ((GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON, control.isDefault);
        }
    }
    form->Unload();
    EXPECT_FALSE(IsWindow(window));
}

INSTANTIATE_TEST_SUITE_P(Program, Win32WindowLayouts, ::testing::ValuesIn(kProgramWindows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace forms::win32
