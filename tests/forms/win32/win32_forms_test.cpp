// The Win32 forms' windows and controls, read back by other means than the forms' own getters.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "forms/win32/captured_pointer.h"
#include "intro/intro_layout.h"
#include "win32_form_fixture.h"

#include <commctrl.h>

#include "win32_screen_pixels.h"
#include "winops/control_escape.h"
#include "winops/records.h"

namespace forms::win32 {
namespace {

using fensterlot::testing::Win32ScreenPixels;
using testing::PumpUntil;
using testing::QuitAfter;
using testing::TextOf;
using testing::Wide;

// Positions and sizes are in twips, 1440 to the inch, so at 96 dpi 15 make one pixel and a button
// of 1200 by 375 is 80 by 25 pixels. The tab order starts at Other, which is neither the default
// nor the cancel button; the Enter and Esc test needs the focus to begin there.
constexpr std::array kDialogControls = {
    ControlLayout{.name = "Other", .kind = Kind::CommandButton, .text = "Other", .left = 150, .top = 150,
                  .width = 1200, .height = 375, .tabIndex = 0},
    ControlLayout{.name = "OK", .kind = Kind::CommandButton, .text = "OK", .left = 1500, .top = 150,
                  .width = 1200, .height = 375, .isDefault = true, .tabIndex = 1},
    ControlLayout{.name = "Cancel", .kind = Kind::CommandButton, .text = "Cancel", .left = 2850, .top = 150,
                  .width = 1200, .height = 375, .isCancel = true, .tabIndex = 2},
    ControlLayout{.name = "Left", .kind = Kind::Label, .text = "", .left = 150, .top = 750, .width = 1500,
                  .height = 600},
    ControlLayout{.name = "Right", .kind = Kind::Label, .text = "rechts", .left = 1800, .top = 750,
                  .width = 1500, .height = 600, .align = Align::Right, .border = true},
    ControlLayout{.name = "Edit", .kind = Kind::TextBox, .text = "", .left = 150, .top = 1500, .width = 3000,
                  .height = 375, .tabIndex = 3},
};
// The caption mixes an ampersand with characters outside ASCII, so reading it back shows both that
// the & is kept and that the conversion to UTF-16 works. The inside of 4500 by 2250 twips is 300
// by 150 pixels at 96 dpi and holds all the controls above.
constexpr FormLayout kDialog{.name = "Dialog", .caption = "Fenster & Äöü ✓", .insideWidth = 4500,
                             .insideHeight = 2250, .controls = kDialogControls};

// Every test gets a fresh toolkit. The forms are locals of the test bodies, so they are destroyed
// before the toolkit that loaded them.
class Win32FormsTest : public ::testing::Test {
protected:
    Win32Toolkit toolkit;
};

// Compares what the form reports in twips with what the window system reports in pixels. The form
// is never shown: loading alone already creates the window with its final size.
TEST_F(Win32FormsTest, sizes_in_twips_agree_with_the_window_in_pixels_at_its_dpi) {
    auto form = toolkit.Load(kDialog);
    auto& win = static_cast<Win32Form&>(*form);
    form->Move(1500, 1200);
    HWND window = win.Window();
    const int dpi = static_cast<int>(GetDpiForWindow(window));
    ASSERT_GT(dpi, 0);
    RECT client{};
    GetClientRect(window, &client);
    // The layout gives the client area, so the right and bottom of the client rectangle, whose
    // origin is 0,0, are its width and height.
    EXPECT_EQ(client.right, TwipsToPixels(kDialog.insideWidth, dpi));
    EXPECT_EQ(client.bottom, TwipsToPixels(kDialog.insideHeight, dpi));
    RECT outer{};
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.left, TwipsToPixels(1500, dpi));
    EXPECT_EQ(outer.top, TwipsToPixels(1200, dpi));
    // The frame and the caption bar lie outside the client area, so the outer size must be
    // strictly larger.
    EXPECT_GT(outer.right - outer.left, client.right);
    EXPECT_GT(outer.bottom - outer.top, client.bottom);
    // The comparison is made in pixels because several twip values fall on one pixel: at 96 dpi a
    // pixel spans 15 twips, so equality in twips would depend on how the form rounds.
    EXPECT_EQ(TwipsToPixels(form->Left(), dpi), outer.left);
    EXPECT_EQ(TwipsToPixels(form->Width(), dpi), outer.right - outer.left);
    EXPECT_EQ(TwipsToPixels(form->Height(), dpi), outer.bottom - outer.top);
    EXPECT_EQ(form->WindowHandle(), HandleToLong(window));
    EXPECT_EQ(testing::TextOf(window), L"Fenster & Äöü ✓");
    // The screen object converts with the system's dpi and not with that of one window; the two
    // can differ when the monitors are scaled differently.
    const int systemDpi = static_cast<int>(GetDpiForSystem());
    EXPECT_EQ(toolkit.screen().Width(), MulDiv(GetSystemMetrics(SM_CXSCREEN), kTwipsPerInch, systemDpi));
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    const ScreenArea area = toolkit.screen().WorkArea();
    EXPECT_EQ(area.left, MulDiv(work.left, kTwipsPerInch, systemDpi));
    EXPECT_EQ(area.top, MulDiv(work.top, kTwipsPerInch, systemDpi));
    EXPECT_EQ(area.width, MulDiv(work.right - work.left, kTwipsPerInch, systemDpi));
    EXPECT_EQ(area.height, MulDiv(work.bottom - work.top, kTwipsPerInch, systemDpi));
}

// Texts go to the controls as plain text: no & taken as a mnemonic, control characters visible.
TEST_F(Win32FormsTest, label_texts_are_shown_as_plain_text) {
    auto form = toolkit.Load(kDialog);
    HWND label = static_cast<Win32Form&>(*form).ControlWindow("Left");
    // Without SS_NOPREFIX a static control swallows a single & and underlines the character after
    // it.
    EXPECT_TRUE(GetWindowLongW(label, GWL_STYLE) & SS_NOPREFIX);
    // The clef lies outside the basic plane and takes two UTF-16 units. The empty text comes last,
    // so it has to replace a text that is already there.
    for (const std::string text : {"A & B", "&Datei", "Äöü ✓ 𝄞", "<b>fett</b>", "Zeile\r\nzwei", ""}) {
        form->label("Left").SetText(text);
        // The window holds the escaped form while the label's own getter must still return the
        // text exactly as set, which is why the two are checked apart.
        const std::string shown = winops::HasControlCharacters(text) ? winops::EscapeControlCharacters(text) : text;
        EXPECT_EQ(TextOf(label), Wide(shown)) << text;
        EXPECT_EQ(form->label("Left").Text(), text);
    }
}

// No message is pumped here, so the handler can only have run within SetText itself. It reads the
// label back, which proves that the new text is already stored by the time it is called.
TEST_F(Win32FormsTest, label_change_handler_runs_inside_set_text) {
    auto form = toolkit.Load(kDialog);
    std::vector<std::string> seen;
    form->label("Right").OnChange([&] { seen.push_back(form->label("Right").Text()); });
    form->label("Right").SetText("eins");
    form->label("Right").SetText("zwei");
    EXPECT_EQ(seen, (std::vector<std::string>{"eins", "zwei"}));
}

// Sets plain and system colours in turn and compares two opposite corners of the label on the
// screen, so that a label painted only in part fails as well.
TEST_F(Win32FormsTest, label_back_colours_are_painted) {
    auto form = toolkit.Load(kDialog);
    auto& win = static_cast<Win32Form&>(*form);
    form->Move(600, 600);
    ASSERT_TRUE(testing::ShowInFront(toolkit, win));
    // Colours have red in the lowest byte, as COLORREF does: 0x000000FF is pure red and 0x00C08020
    // has red 0x20, green 0x80 and blue 0xC0.
    const Colour colours[] = {0x00C08020, 0x000000FF, kButtonFace, ToColour(SystemColour::Window), 0x00FFFFFF};
    for (const Colour colour : colours) {
        form->label("Left").SetBackColor(colour);
        toolkit.HandlePendingMessages();
        form->Refresh();
        // A system colour is an index and has to be looked up before it can be compared with a
        // pixel; BackColor, checked below, must still return the value that was set and not the
        // looked-up one.
        const COLORREF want = IsSystemColour(colour) ? GetSysColor(static_cast<int>(SystemColourOf(colour))) : colour;
        // The grabbed pixels have red in the high byte, so the order is turned round: 0x00C08020
        // becomes 0x2080C0.
        const std::uint32_t rgb = (GetRValue(want) << 16) | (GetGValue(want) << 8) | GetBValue(want);
        RECT rect{};
        GetWindowRect(win.ControlWindow("Left"), &rect);
        // Wine puts what was painted on the screen that BitBlt reads a moment later.
        std::uint32_t corners[2] = {};
        // The result of the wait is not used: after a timeout the corners keep the last colours
        // read, and the expectations below then report them.
        PumpUntil(toolkit, [&] {
            const auto pixels = Win32ScreenPixels::Grab(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
            // The samples lie a little inside the edges. The right and bottom of a window
            // rectangle are exclusive, so right - 3 is the third pixel from the edge.
            corners[0] = pixels.At(rect.left + 2, rect.top + 2);
            corners[1] = pixels.At(rect.right - 3, rect.bottom - 3);
            return corners[0] == rgb && corners[1] == rgb;
        }, 5000);
        EXPECT_EQ(corners[0], rgb) << std::hex << colour;
        EXPECT_EQ(corners[1], rgb) << std::hex << colour;
        EXPECT_EQ(form->label("Left").BackColor(), colour);
    }
}

// Each picture pixel blended by its alpha onto the button face, as the screen shows it.
TEST_F(Win32FormsTest, image_box_shows_the_picture_blended_onto_the_button_face) {
    auto form = toolkit.Load(intro::IntroLayout());
    auto& win = static_cast<Win32Form&>(*form);
    // Pixels are 0xAARRGGBB, row by row. They cover full, partial and zero alpha; 0x00123456 has a
    // colour but no opacity, so nothing of that colour may show.
    const Picture picture{.width = 4, .height = 2, .pixels = {0xFFFF0000, 0x00123456, 0x800000FF, 0xFF00FF00,
                                                             0x40FFFFFF, 0xFF000000, 0x00000000, 0xC0808080}};
    form->image("Image1").SetPicture(picture);
    form->Move(1200, 1200);
    ASSERT_TRUE(testing::ShowInFront(toolkit, win));
    form->Refresh();
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const auto blend = [&](std::uint32_t pixel) {
        const std::uint32_t alpha = pixel >> 24;
        // Adding 127 before dividing by 255 rounds to the nearest value. With a face channel of
        // 240, the pixel 0x800000FF has alpha 128 and gives blue (255 * 128 + 240 * 127 + 127) /
        // 255 = 248 and red (0 + 240 * 127 + 127) / 255 = 120.
        const auto mix = [&](std::uint32_t over, std::uint32_t under) { return (over * alpha + under * (255 - alpha) + 127) / 255; };
        return (mix((pixel >> 16) & 0xFF, GetRValue(face)) << 16) | (mix((pixel >> 8) & 0xFF, GetGValue(face)) << 8) |
               mix(pixel & 0xFF, GetBValue(face));
    };
    std::vector<std::uint32_t> expected;
    for (const std::uint32_t pixel : picture.pixels) expected.push_back(blend(pixel));
    RECT rect{};
    GetWindowRect(win.ControlWindow("Image1"), &rect);
    // The control takes its width from the picture, at kTwipsPerPixel twips for each picture
    // pixel, and not from the layout.
    EXPECT_EQ(rect.right - rect.left, win.ToPixels(picture.width * kTwipsPerPixel));
    std::vector<std::uint32_t> got;
    PumpUntil(toolkit, [&] {
        const auto pixels = Win32ScreenPixels::Grab(rect.left, rect.top, 4, 2);
        // The condition runs again on each round of the pump, so the pixels of the round before
        // must go first. Rows are the outer loop because the picture's pixels are stored in that
        // order.
        got.clear();
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) got.push_back(pixels.At(rect.left + x, rect.top + y));
        return got == expected;
    }, 5000);
    EXPECT_EQ(got, expected);
}

// Reads styles and texts from the native windows after loading and again after each setter, then
// presses a button in two ways.
TEST_F(Win32FormsTest, controls_get_their_texts_and_states) {
    auto form = toolkit.Load(kDialog);
    auto& win = static_cast<Win32Form&>(*form);
    HWND ok = win.ControlWindow("OK");
    EXPECT_EQ(TextOf(ok), L"OK");
    // The button type is a number in the low bits of the style and not a set of flags, so it must
    // be masked and compared as a whole; the same holds for SS_TYPEMASK and the static controls
    // below.
    EXPECT_EQ(GetWindowLongW(ok, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_EQ(GetWindowLongW(win.ControlWindow("Cancel"), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
    EXPECT_EQ(GetWindowLongW(win.ControlWindow("Right"), GWL_STYLE) & SS_TYPEMASK, SS_RIGHT);
    EXPECT_EQ(GetWindowLongW(win.ControlWindow("Left"), GWL_STYLE) & SS_TYPEMASK, SS_LEFTNOWORDWRAP);
    EXPECT_TRUE(GetWindowLongW(win.ControlWindow("Right"), GWL_STYLE) & WS_BORDER);
    form->button("OK").SetText("Jawohl & gut");
    EXPECT_EQ(TextOf(ok), L"Jawohl & gut");
    form->button("OK").SetEnabled(false);
    EXPECT_FALSE(IsWindowEnabled(ok));
    EXPECT_FALSE(form->button("OK").Enabled());
    form->label("Right").SetVisible(false);
    // The style bit is read because the form is not shown: IsWindowVisible also looks at the
    // parents and would be false here even for a visible label.
    EXPECT_FALSE(GetWindowLongW(win.ControlWindow("Right"), GWL_STYLE) & WS_VISIBLE);
    int clicks = 0;
    form->button("Cancel").OnClick([&] { ++clicks; });
    // Setting the value to true counts as a click and runs the handler before returning. BM_CLICK
    // takes the native way to the same handler, and the exact counts show that neither way runs it
    // twice.
    form->button("Cancel").SetValue(true);
    EXPECT_EQ(clicks, 1);
    SendMessageW(win.ControlWindow("Cancel"), BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 2);
}

// Enter presses the default button and Esc the cancel button, wherever the focus is.
TEST_F(Win32FormsTest, enter_and_esc_by_real_keys_press_the_default_and_cancel_buttons) {
    struct Case {
        BYTE key;
        const char* pressed;
    };
    for (const Case& c : {Case{VK_RETURN, "OK"}, Case{VK_ESCAPE, "Cancel"}}) {
        // Each key needs a form of its own, since the handlers unload it.
        auto form = toolkit.Load(kDialog);
        auto& win = static_cast<Win32Form&>(*form);
        std::vector<std::string> pressed;
        for (const char* name : {"Other", "OK", "Cancel"}) {
            // The name is captured by value because the loop variable is gone by the time the
            // handler runs; the form and the list outlive the handler's use and are captured by
            // reference.
            form->button(name).OnClick([&, name] {
                pressed.push_back(name);
                // This is the only loaded form, so unloading it is what lets Run return.
                form->Unload();
            });
        }
        ASSERT_TRUE(testing::ShowInFront(toolkit, win));
        // The focus is on a third button, so the test shows that Enter goes to the default button
        // even while another button has the focus.
        EXPECT_EQ(GetFocus(), win.ControlWindow("Other"));
        const QuitAfter bound(10000);
        testing::PressKey(c.key);
        // Run gives 0 when it ends with the last form, whereas the time limit posts a quit with
        // code 1. The list must then hold exactly one name, so a second click would fail too.
        EXPECT_EQ(toolkit.Run(), 0);
        EXPECT_EQ(pressed, std::vector<std::string>{c.pressed});
        EXPECT_FALSE(form->IsLoaded());
    }
}

TEST_F(Win32FormsTest, modal_show_disables_the_other_forms_and_returns_after_unload) {
    auto first = toolkit.Load(kDialog);
    auto second = toolkit.Load(kDialog);
    HWND firstWindow = static_cast<Win32Form&>(*first).Window();
    HWND secondWindow = static_cast<Win32Form&>(*second).Window();
    first->Show(false);
    // Both flags start at the opposite of what is expected, so the test also fails if the handler
    // never runs.
    bool enabledMeanwhile = true;
    bool shownMeanwhile = false;
    // Runs inside the modal loop, the only moment at which the other form's disabled state can be
    // seen. Unloading from here is what ends that loop.
    second->OnKeyDown([&](KeyArgs&) {
        enabledMeanwhile = IsWindowEnabled(firstWindow) != FALSE;
        shownMeanwhile = IsWindowVisible(secondWindow) != FALSE;
        second->Unload();
    });
    // The key is posted before the modal show because that call does not return until the form is
    // unloaded; the message waits in the queue until the modal loop fetches it.
    PostMessageW(secondWindow, WM_KEYDOWN, 'Q', 0);
    const QuitAfter bound(10000);
    second->Show(true);
    EXPECT_FALSE(enabledMeanwhile);
    EXPECT_TRUE(shownMeanwhile);
    EXPECT_FALSE(second->IsLoaded());
    EXPECT_FALSE(IsWindow(secondWindow));
    // The other form must be enabled again once the modal one is gone, or it would take no more
    // input.
    EXPECT_TRUE(IsWindowEnabled(firstWindow));
    EXPECT_EQ(second->Caption(), "Fenster & Äöü ✓");  // the object stays
}

TEST_F(Win32FormsTest, close_command_unloads_and_run_ends_with_the_last_form) {
    auto first = toolkit.Load(kDialog);
    auto second = toolkit.Load(kDialog);
    first->Show(false);
    second->Show(false);
    HWND firstWindow = static_cast<Win32Form&>(*first).Window();
    HWND secondWindow = static_cast<Win32Form&>(*second).Window();
    // The two forms are closed by different ways: the first by the system menu's command, which
    // the default handling turns into WM_CLOSE, the second by WM_CLOSE itself. Both messages wait
    // in the queue until Run, which must go on after the first form has closed.
    PostMessageW(firstWindow, WM_SYSCOMMAND, SC_CLOSE, 0);
    PostMessageW(secondWindow, WM_CLOSE, 0, 0);
    const QuitAfter bound(10000);
    EXPECT_EQ(toolkit.Run(), 0);
    EXPECT_FALSE(first->IsLoaded());
    EXPECT_FALSE(second->IsLoaded());
    EXPECT_FALSE(IsWindow(firstWindow));
    EXPECT_FALSE(IsWindow(secondWindow));
    EXPECT_EQ(toolkit.LoadedCount(), 0);
}

TEST_F(Win32FormsTest, text_box_change_handler_runs_once_per_text_set_and_once_per_edit) {
    auto form = toolkit.Load(kDialog);
    HWND edit = static_cast<Win32Form&>(*form).ControlWindow("Edit");
    int changes = 0;
    form->textBox("Edit").OnChange([&] { ++changes; });
    form->textBox("Edit").SetText("eins");
    form->textBox("Edit").SetText("Äöü ✓");
    // Anything still queued is handled before counting, so a second, late notification for the
    // same text would show up as a count above two.
    toolkit.HandlePendingMessages();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(TextOf(edit), L"Äöü ✓");
    // Selecting from 0 to -1 takes the whole text, so the replacement that follows changes
    // everything in one edit, as typing over a selection does, and must count once.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"getippt"));
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(form->textBox("Edit").Text(), "getippt");
}

TEST_F(Win32FormsTest, key_down_reaches_the_form_before_the_focused_control) {
    auto form = toolkit.Load(kDialog);
    auto& win = static_cast<Win32Form&>(*form);
    HWND edit = win.ControlWindow("Edit");
    std::vector<int> codes;
    form->OnKeyDown([&](KeyArgs& args) {
        codes.push_back(args.keyCode);
        // Setting the key code to 0 swallows the key: the handler still notes it, but the edit
        // control never receives the character.
        if (args.keyCode == 'X') args.keyCode = 0;
    });
    ASSERT_TRUE(testing::ShowInFront(toolkit, win));
    SetFocus(edit);
    // The virtual key codes of letters equal their capitals in ASCII. Without Shift they type
    // small letters, so X, Y, X, Z leaves "yz" in the control while the handler sees all four
    // codes.
    for (const BYTE key : {BYTE{'X'}, BYTE{'Y'}, BYTE{'X'}, BYTE{'Z'}}) testing::PressKey(key);
    // Keys arrive in order and Z is the last, so once two characters are there the swallowed keys
    // before it have been handled. Had an X come through, the text would differ from "yz".
    EXPECT_TRUE(PumpUntil(toolkit, [&] { return TextOf(edit).size() >= 2; }));
    EXPECT_EQ(TextOf(edit), L"yz");
    EXPECT_EQ(codes, (std::vector<int>{'X', 'Y', 'X', 'Z'}));
}

// Reads the clipboard through the Windows API instead of the toolkit. The text includes a
// character that needs a surrogate pair and a line break, both of which must come through
// unchanged.
TEST_F(Win32FormsTest, clipboard_holds_the_text_as_unicode) {
    const std::string text = "Fenster Äöü ✓ 𝄞\r\nzweite Zeile";
    toolkit.clipboard().SetText(text);
    ASSERT_TRUE(OpenClipboard(nullptr));
    std::wstring got;
    // The handle stays the clipboard's property: it is locked, copied from and unlocked but not
    // freed, and the copy is finished before the clipboard is closed.
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            got = chars;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    EXPECT_EQ(got, Wide(text));
}

// While the form holds the capture, the input source posts every release to it: one over a
// label with a mouse-up handler is that label's, any other the form's.
TEST_F(Win32FormsTest, captured_release_over_a_label_with_a_handler_is_the_labels) {
    auto form = toolkit.Load(kDialog);
    auto& win = static_cast<Win32Form&>(*form);
    form->Move(900, 900);
    form->Show(false);
    std::vector<std::string> events;
    std::vector<POINT> positions;
    // Notes the position while the handler runs, since that is when the toolkit knows it. The
    // fallback of -1,-1 matches none of the cases, so a missing position fails the comparison.
    const auto note = [&](const char* who, const MouseArgs& args) {
        events.push_back(std::string(who) + " " + std::to_string(args.button));
        positions.push_back(toolkit.EventPosition().value_or(POINT{-1, -1}));
    };
    form->label("Left").OnMouseUp([&](const MouseArgs& args) { note("Left", args); });
    form->OnMouseUp([&](const MouseArgs& args) { note("form", args); });
    form->OnMouseMove([&](const MouseArgs& args) { note("move", args); });
    const POINT left = testing::CentreOf(win.ControlWindow("Left"));
    const POINT right = testing::CentreOf(win.ControlWindow("Right"));
    // The real pointer away from the form, and what its showing brought handled: only the posted
    // messages below reach the handlers.
    SetCursorPos(1010, 750);
    toolkit.HandlePendingMessages();
    struct Case {
        UINT message;
        POINT at;
        WPARAM button;
        std::string expected;
    };
    // wParam carries the virtual key of the button and lParam the point on the screen. The left,
    // right and middle buttons reach the handlers as 1, 2 and 4; a move with no button is reported
    // as 1.
    const Case cases[] = {
        {kCapturedRelease, left, VK_LBUTTON, "Left 1"},
        {kCapturedRelease, left, VK_RBUTTON, "Left 2"},
        {kCapturedRelease, right, VK_LBUTTON, "form 1"},  // no handler of its own
        {kCapturedRelease, {3, 3}, VK_MBUTTON, "form 4"},  // outside the form
        {kCapturedMove, {5, 700}, 0, "move 1"},
    };
    for (const Case& c : cases) {
        events.clear();
        positions.clear();
        PostMessageW(win.Window(), c.message, c.button, MAKELPARAM(c.at.x, c.at.y));
        toolkit.HandlePendingMessages();
        // This has to stop the test on failure, because positions[0] below exists only if a
        // handler ran.
        ASSERT_EQ(events, std::vector<std::string>{c.expected}) << c.at.x << "," << c.at.y;
        EXPECT_EQ(positions[0].x, c.at.x);
        EXPECT_EQ(positions[0].y, c.at.y);
    }
    // The position is known only during an event, so it must be empty again once the last message
    // has been handled.
    EXPECT_FALSE(toolkit.EventPosition().has_value());
    EXPECT_EQ(toolkit.FindByHandle(form->WindowHandle()), &win);
}

TEST_F(Win32FormsTest, tab_moves_the_focus_in_tab_order) {
    auto form = toolkit.Load(kDialog);
    auto& win = static_cast<Win32Form&>(*form);
    ASSERT_TRUE(testing::ShowInFront(toolkit, win));
    // The focus starts at Other with tab index 0, so the first Tab leads to OK and the fourth
    // wraps round to Other; the labels are passed over. Each step waits for the focus before the
    // next key is sent.
    for (const char* next : {"OK", "Cancel", "Edit", "Other"}) {
        testing::PressKey(VK_TAB);
        EXPECT_TRUE(PumpUntil(toolkit, [&] { return GetFocus() == win.ControlWindow(next); })) << next;
    }
}

// Without the capture: a release over a label with a handler is the label's, any other release
// and every move the form's, with the event's screen position known while the handler runs.
TEST_F(Win32FormsTest, mouse_events_go_to_the_label_with_a_handler_or_else_to_the_form) {
    auto form = toolkit.Load(kDialog);
    auto& win = static_cast<Win32Form&>(*form);
    form->Move(900, 900);
    form->Show(false);
    std::vector<std::string> events;
    POINT position{-1, -1};
    const auto note = [&](const char* who, const MouseArgs& args) {
        events.push_back(std::string(who) + " " + std::to_string(args.button) + " " + std::to_string(args.x) + "," +
                         std::to_string(args.y));
        position = toolkit.EventPosition().value_or(POINT{-1, -1});
    };
    form->label("Left").OnMouseUp([&](const MouseArgs& args) { note("Left", args); });
    form->OnMouseUp([&](const MouseArgs& args) { note("form", args); });
    form->OnMouseMove([&](const MouseArgs& args) { note("move", args); });
    struct Case {
        const char* window;  // the control the message goes to, or none for the form
        UINT message;
        WPARAM keys;
        std::string who;
        int button;
    };
    // A release over Right goes to the form because that label has no handler, and a move goes to
    // the form even over Left, which has one. A move with no button held carries the left button's
    // code.
    const Case cases[] = {
        {"Left", WM_LBUTTONUP, 0, "Left", MouseArgs::kLeftButton},
        {"Left", WM_RBUTTONUP, 0, "Left", MouseArgs::kRightButton},
        {"Right", WM_LBUTTONUP, 0, "form", MouseArgs::kLeftButton},
        {"Left", WM_MOUSEMOVE, 0, "move", MouseArgs::kLeftButton},
        {nullptr, WM_MBUTTONUP, 0, "form", MouseArgs::kMiddleButton},
        {nullptr, WM_MOUSEMOVE, MK_RBUTTON, "move", MouseArgs::kRightButton},
    };
    for (const Case& c : cases) {
        events.clear();
        HWND target = c.window ? win.ControlWindow(c.window) : win.Window();
        const POINT local{7, 5};
        POINT screen = local;
        ClientToScreen(target, &screen);
        // SendMessageW returns only after the window has handled the message, so the events can be
        // checked without pumping.
        SendMessageW(target, c.message, c.keys, MAKELPARAM(local.x, local.y));
        // The position in twips in the window whose event it is: the label's or the form's.
        POINT in = screen;
        // The same point gives different numbers by receiver. If Left's client area starts at
        // pixel 10,50 of the form at 96 dpi, the point 7,5 in it is 105,75 twips for the label but
        // 17,55 pixels, or 255,825 twips, for the form.
        ScreenToClient(c.who == "Left" ? win.ControlWindow("Left") : win.Window(), &in);
        const std::string expected = c.who + " " + std::to_string(c.button) + " " + std::to_string(win.ToTwips(in.x)) +
                                     "," + std::to_string(win.ToTwips(in.y));
        ASSERT_EQ(events, std::vector<std::string>{expected}) << (c.window ? c.window : "form");
        EXPECT_EQ(position.x, screen.x);
        EXPECT_EQ(position.y, screen.y);
    }
}

// A label's new text waits while a handler runs, so that one emptied and refilled paints nothing new.
TEST_F(Win32FormsTest, label_texts_set_by_a_handler_are_shown_when_it_returns) {
    auto form = toolkit.Load(kDialog);
    HWND label = static_cast<Win32Form&>(*form).ControlWindow("Right");
    std::wstring meanwhile;
    form->button("OK").OnClick([&] {
        form->label("Right").SetText("");
        form->label("Right").SetText("neu");
        // Reads the native window while the handler is still running, where the layout's text
        // "rechts" must still stand although the label was set twice.
        meanwhile = TextOf(label);
    });
    form->button("OK").SetValue(true);
    EXPECT_EQ(meanwhile, L"rechts");
    EXPECT_EQ(TextOf(label), L"neu");
    EXPECT_EQ(form->label("Right").Text(), "neu");
}

TEST_F(Win32FormsTest, icon_is_the_picture_with_its_alpha) {
    auto form = toolkit.Load(kDialog);
    Picture picture{.width = 16, .height = 16, .pixels = {}};
    // The upper eight rows are opaque; below, odd columns are fully transparent and even ones
    // opaque red, so a lost alpha channel or flipped rows would show in the comparison.
    for (int i = 0; i < 256; ++i)
        picture.pixels.push_back(i < 128 ? 0xFF2080C0u : (i % 2 ? 0x00000000u : 0xFFFF0000u));
    form->SetIcon(picture);
    // WM_GETICON hands out the icon the window is using and not a copy, so the test does not
    // destroy it.
    const auto icon = reinterpret_cast<HICON>(
        SendMessageW(static_cast<Win32Form&>(*form).Window(), WM_GETICON, ICON_BIG, 0));
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    // GetIconInfo creates new bitmaps for the colours and the mask that belong to the caller,
    // hence the two DeleteObject calls further down.
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof header.bmiHeader;
    header.bmiHeader.biWidth = 16;
    // A negative height asks for the rows from top to bottom, the order of the picture's pixels; a
    // positive one would return them upside down.
    header.bmiHeader.biHeight = -16;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint32_t> got(256);
    HDC dc = GetDC(nullptr);
    EXPECT_EQ(GetDIBits(dc, info.hbmColor, 0, 16, got.data(), &header, DIB_RGB_COLORS), 16);
    ReleaseDC(nullptr, dc);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    EXPECT_EQ(got, picture.pixels);
}

TEST_F(Win32FormsTest, hourglass_is_kept_over_the_forms_while_set) {
    auto form = toolkit.Load(kDialog);
    auto& win = static_cast<Win32Form&>(*form);
    form->Show(false);
    // Both are shared system cursors: loading one again gives the same handle, so handles can be
    // compared with GetCursor, and they must not be destroyed.
    const HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    // The hourglass comes a second time to show that it can be set again after the default has
    // been restored.
    for (const Pointer pointer : {Pointer::Hourglass, Pointer::Default, Pointer::Hourglass}) {
        toolkit.screen().SetMousePointer(pointer);
        EXPECT_EQ(toolkit.screen().MousePointer(), pointer);
        // What a move over one of its controls asks of the form.
        HWND over = win.ControlWindow("Right");
        // The default handling of a child window passes WM_SETCURSOR to its parent first, so the
        // form decides the cursor over its controls too.
        SendMessageW(over, WM_SETCURSOR, reinterpret_cast<WPARAM>(over), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(GetCursor(), pointer == Pointer::Hourglass ? wait : arrow);
    }
    toolkit.screen().SetMousePointer(Pointer::Default);
}

TEST_F(Win32FormsTest, label_tooltip_holds_the_plain_text) {
    auto form = toolkit.Load(kDialog);
    auto& win = static_cast<Win32Form&>(*form);
    HWND found = nullptr;
    // Finds the tooltip window by its class among this thread's top-level windows. The callback is
    // a plain function pointer and cannot capture, so the address of the result goes through the
    // LPARAM; the result is cleared first so that an earlier find is not returned again.
    const auto tooltips = [&] {
        found = nullptr;
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND window, LPARAM self) {
                wchar_t name[64] = {};
                GetClassNameW(window, name, 64);
                if (std::wstring(name) == TOOLTIPS_CLASSW) *reinterpret_cast<HWND*>(self) = window;
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
        return found;
    };
    for (const std::string text : {"A & <b>B</b>", "Äöü ✓", ""}) {
        form->label("Right").SetToolTipText(text);
        EXPECT_EQ(form->label("Right").ToolTipText(), text);
        HWND tips = tooltips();
        // The empty text comes after two others, so this checks removal: the tooltip window stays
        // but no longer has a tool.
        if (text.empty()) {
            ASSERT_NE(tips, nullptr);
            EXPECT_EQ(SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0), 0);
            continue;
        }
        ASSERT_NE(tips, nullptr);
        EXPECT_EQ(GetWindow(tips, GW_OWNER), win.Window());
        EXPECT_TRUE(GetWindowLongW(tips, GWL_STYLE) & TTS_NOPREFIX);
        ASSERT_EQ(SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0), 1);
        wchar_t buffer[256] = {};
        TTTOOLINFOW tool{};
        // The V2 size leaves out the structure's last member, so that common controls older than
        // version 6 accept it as well.
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        tool.lpszText = buffer;
        ASSERT_TRUE(SendMessageW(tips, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool)));
        // The tool is identified by the label's window handle, which ties the text to that control
        // and not to an area of the form.
        EXPECT_EQ(tool.uId, reinterpret_cast<UINT_PTR>(win.ControlWindow("Right")));
        EXPECT_EQ(std::wstring(buffer), Wide(text));
    }
}

}  // namespace
}  // namespace forms::win32
