// The real fensterlot.exe under Wine, used from outside: the pointer and the buttons from the X side
// by xdotool, the windows read by another process, against the window maker's windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <oleacc.h>

#include "forms/layout.h"
#include "msaa_reader.h"
#include "win32_child_process.h"
#include "win32_screen_pixels.h"
#include "win32_test_windows.h"
#include "winops/handle_text.h"
#include "x_pointer.h"
#include "wndpeek/detail_tooltips.h"
#include "wndpeek/form1_layout.h"

namespace {

using fensterlot::testing::ClickAt;
using fensterlot::testing::DoDefaultActionThroughMsaa;
using fensterlot::testing::MsaaApartment;
using fensterlot::testing::ReadThroughMsaa;
using fensterlot::testing::WinEventLog;
using fensterlot::testing::MovePointer;
using fensterlot::testing::ProgramBesideThis;
using fensterlot::testing::Quoted;
using fensterlot::testing::Utf8;
using fensterlot::testing::Win32ChildProcess;
using fensterlot::testing::Win32ScreenPixels;
using fensterlot::testing::Win32TestWindows;

// Starts the program and some known test windows, drives it with real clicks, and judges it by
// what this process can read back: texts, rectangles, screen pixels and the clipboard. The fixture
// clicks the About window away and leaves the main window in main_, where the tests begin. The
// program reacts in its own time, so a step that depends on an earlier input first polls with
// WaitFor. Controls are found by their place in the form's layout. Teardown asks the program's
// windows to close and expects a result of 0 from the process.
bool WaitFor(const std::function<bool()>& done, DWORD milliseconds = 20000) {
    const ULONGLONG deadline = GetTickCount64() + milliseconds;
    while (!done()) {
        if (GetTickCount64() >= deadline) return false;
        Sleep(20);
    }
    return true;
}

// A shown top-level window of process `pid` with the caption `caption`; null if none.
HWND FindShownWindow(DWORD pid, const std::wstring& caption) {
    // The callback captures nothing, so that it converts to a plain function pointer; its input
    // and result travel through the LPARAM instead. EnumWindows returns only after the last
    // callback, so the reference to the caption stays valid.
    struct Search {
        DWORD pid;
        const std::wstring& caption;
        HWND found = nullptr;
    } search{pid, caption};
    EnumWindows(
        [](HWND hwnd, LPARAM data) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(hwnd, &owner);
            wchar_t text[256] = {};
            // Reads the caption without sending the window a message, so a program that is not
            // answering cannot block the search. Text beyond 255 characters is cut and would not
            // match.
            InternalGetWindowText(hwnd, text, 256);
            // TRUE goes on to the next window, FALSE below stops at the first match. The whole
            // caption must be equal, so "Info" does not find "Info über alle Tochterfenster".
            if (owner != s.pid || !IsWindowVisible(hwnd) || s.caption != text) return TRUE;
            s.found = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForShownWindow(DWORD pid, const std::wstring& caption) {
    HWND found = nullptr;
    // The assignment inside the condition keeps the handle of the last search, so a timeout leaves
    // null.
    WaitFor([&] { return (found = FindShownWindow(pid, caption)) != nullptr; });
    return found;
}

// A control's text as another program reads it.
std::string TextOf(HWND control) {
    wchar_t text[1024] = {};
    DWORD_PTR copied = 0;
    // The system carries the WM_GETTEXT buffer across the process boundary. The time limit of two
    // seconds keeps a hung program from hanging the test; `copied` counts the characters without
    // the terminator.
    if (!SendMessageTimeoutW(control, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, &copied))
        return "(no answer)";
    return Utf8(std::wstring(text, copied));
}

POINT Centre(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The main window's control that the layout puts at `name`'s place.
HWND ControlOf(HWND form, std::string_view name) {
    const forms::ControlLayout& c = wndpeek::Form1Control(name);
    // The middle is taken in twips and then converted to pixels in the form's client area, which
    // is what ChildWindowFromPointEx expects.
    POINT inside{forms::TwipsToPixels(c.left + c.width / 2), forms::TwipsToPixels(c.top + c.height / 2)};
    // Disabled controls are still found, so a button can be fetched before it is enabled. Where no
    // visible child covers the point inside the form, the result is the form itself.
    return ChildWindowFromPointEx(form, inside, CWP_SKIPINVISIBLE);
}

std::string Lower(std::string text) {
    // tolower is undefined for negative values, which bytes of UTF-8 text outside ASCII are where
    // char is signed; hence the unsigned char parameter.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

class ProgramOnWine : public testing::Test {
protected:
    // The window maker's windows: by default its top-level window at 60,60 and its two children.
    explicit ProgramOnWine(const std::vector<std::wstring>& windows = {L"--at", L"60,60,420,300"}) : windows_(windows) {}

    void SetUp() override {
        ASSERT_TRUE(program_.Started());
        HWND about = WaitForShownWindow(program_.Pid(), L"Info");
        ASSERT_NE(about, nullptr) << "no About window";
        aboutStyle_ = GetWindowLongW(about, GWL_STYLE);
        aboutExStyle_ = GetWindowLongW(about, GWL_EXSTYLE);
        HWND ok = FindWindowExW(about, nullptr, L"Button", L"OK");
        ASSERT_NE(ok, nullptr);
        ASSERT_TRUE(ClickAt(Centre(ok)));
        main_ = WaitForShownWindow(program_.Pid(), L"Fensterlot");
        ASSERT_NE(main_, nullptr) << "no main window after OK";
    }
    // The program ends with its last window: every window it shows is closed, the browser first.
    void TearDown() override {
        for (const wchar_t* caption : {L"Info über alle Tochterfenster", L"Fensterlot", L"Info"})
            if (HWND shown = FindShownWindow(program_.Pid(), caption)) PostMessageW(shown, WM_CLOSE, 0, 0);
        EXPECT_EQ(program_.Wait(10000), 0);
    }

    Win32TestWindows windows_;
    Win32ChildProcess program_{Quoted(ProgramBesideThis(L"fensterlot.exe"))};
    HWND main_ = nullptr;
    LONG aboutStyle_ = 0, aboutExStyle_ = 0;  // as the About window had them, before OK
};

// The About window's frame is a dialog's: no minimise or maximise box, no sizing border, but the
// close command; the main window keeps its minimise box.
TEST_F(ProgramOnWine, about_window_has_a_fixed_dialog_frame) {
    EXPECT_TRUE(aboutStyle_ & WS_SYSMENU);
    EXPECT_TRUE(aboutStyle_ & WS_CAPTION);
    EXPECT_FALSE(aboutStyle_ & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
    EXPECT_TRUE(aboutExStyle_ & WS_EX_DLGMODALFRAME);
    const LONG mainStyle = GetWindowLongW(main_, GWL_STYLE);
    EXPECT_TRUE(mainStyle & WS_MINIMIZEBOX);
    EXPECT_FALSE(mainStyle & (WS_MAXIMIZEBOX | WS_THICKFRAME));
}

TEST_F(ProgramOnWine, main_window_comes_after_ok_in_the_bottom_right_corner_of_the_work_area) {
    RECT desktop{}, work{}, outer{};
    GetWindowRect(GetDesktopWindow(), &desktop);
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    // Wine's desktop has a task bar along its bottom edge, which the work area leaves out.
    ASSERT_LT(work.bottom, desktop.bottom) << "no task bar on the desktop";
    GetWindowRect(main_, &outer);
    EXPECT_NEAR(outer.right, work.right, 1);
    EXPECT_NEAR(outer.bottom, work.bottom, 1) << "the desktop ends at " << desktop.bottom;
    HWND start = ControlOf(main_, "Label7");
    EXPECT_EQ(TextOf(start), "Hier klicken um zu beginnen...");
    // The start field fills the inside area's width and ends at its bottom: its rectangle reaches
    // neither past the inside area nor past the frame.
    RECT inside{}, field{};
    GetClientRect(main_, &inside);
    MapWindowPoints(main_, nullptr, reinterpret_cast<POINT*>(&inside), 2);
    GetWindowRect(start, &field);
    EXPECT_EQ(field.left, inside.left);
    EXPECT_EQ(field.right, inside.right);
    EXPECT_EQ(field.bottom, inside.bottom);
}

TEST_F(ProgramOnWine, inspection_shows_the_particulars_and_an_outline_that_goes_with_the_release) {
    const auto& child = windows_.Window("child");
    RECT ring{child.left, child.top, child.right, child.bottom};
    // Taken before inspection starts, so it holds no outline. The margin of 4 pixels on each side
    // makes a child 100 pixels wide a grab of 108.
    const Win32ScreenPixels before = Win32ScreenPixels::Grab(ring.left - 4, ring.top - 4, ring.right - ring.left + 8,
                                                              ring.bottom - ring.top + 8);
    ASSERT_TRUE(ClickAt(Centre(ControlOf(main_, "Label7"))));
    // The changed label shows that inspection has begun; only then does the pointer move onto the
    // child.
    ASSERT_TRUE(WaitFor([&] { return TextOf(ControlOf(main_, "Label7")) != "Hier klicken um zu beginnen..."; }));
    ASSERT_TRUE(MovePointer(POINT{(ring.left + ring.right) / 2, (ring.top + ring.bottom) / 2}));
    ASSERT_TRUE(WaitFor([&] { return TextOf(ControlOf(main_, "Label5")) == "Edit"; }))
        << TextOf(ControlOf(main_, "Label5"));

    EXPECT_EQ(TextOf(ControlOf(main_, "Label4")), winops::HandleText(child.handle));
    EXPECT_EQ(TextOf(ControlOf(main_, "Label6")), winops::HandleText(windows_.Id("top")));
    EXPECT_EQ(TextOf(ControlOf(main_, "Label8")), "Kind Äöü ✓");
    EXPECT_EQ(TextOf(ControlOf(main_, "Label10")), winops::TaskText(static_cast<winops::Htask>(windows_.Pid())));
    // Only the expected path is lowered, so the label itself must show lower case.
    EXPECT_EQ(TextOf(ControlOf(main_, "Label14")), Lower(windows_.Path()));
    EXPECT_FALSE(TextOf(ControlOf(main_, "Label12")).empty());

    // The outline: the pixels of the child's outer edge inverted, those well inside it not.
    const Win32ScreenPixels outlined = Win32ScreenPixels::Grab(before.x(), before.y(), before.width(), before.height());
    // The complement also flips the top byte, which the mask removes: 0xF0F0F0 becomes 0x0F0F0F.
    // The coordinates are those of the screen, not of the grab.
    EXPECT_EQ(outlined.At(ring.left, (ring.top + ring.bottom) / 2), ~before.At(ring.left, (ring.top + ring.bottom) / 2) & 0xFFFFFF);
    // Two pixels outside the corner, which the margin of the grab still covers.
    EXPECT_EQ(outlined.At(ring.left - 2, ring.top - 2), before.At(ring.left - 2, ring.top - 2));

    ASSERT_TRUE(ClickAt(POINT{(ring.left + ring.right) / 2, (ring.top + ring.bottom) / 2}));
    ASSERT_TRUE(WaitFor([&] { return TextOf(ControlOf(main_, "Label7")) == "Hier klicken um zu beginnen..."; }));
    // Grabs anew on each poll, because the label may change back before the last outline pixel is
    // restored. One differing pixel is enough to poll again.
    ASSERT_TRUE(WaitFor([&] {
        const Win32ScreenPixels after = Win32ScreenPixels::Grab(before.x(), before.y(), before.width(), before.height());
        for (int y = before.y(); y < before.y() + before.height(); ++y)
            for (int x = before.x(); x < before.x() + before.width(); ++x)
                if (after.At(x, y) != before.At(x, y)) return false;
        return true;
    })) << "the outline stayed";
}

// The clipboard's text, as another program pastes it.
std::string ClipboardText() {
    std::string text;
    // Opening fails while another window holds the clipboard. The text returned then differs from
    // the expected tree, so a polling caller simply tries again.
    if (!OpenClipboard(nullptr)) return "(clipboard not open)";
    // The handle stays the clipboard's property: it is unlocked after reading but not freed.
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = Utf8(wide);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

TEST_F(ProgramOnWine, more_lists_the_inspected_window_and_its_children_as_the_companion_prints_them) {
    const auto& top = windows_.Window("top");
    // Low in the top window, below its two children.
    const POINT overTop{(top.left + top.right) / 2, top.bottom - 30};
    ASSERT_TRUE(ClickAt(Centre(ControlOf(main_, "Label7"))));
    // Inspection takes the pointer when the program has handled the release: a move before that
    // goes to the window beneath, unseen by the program.
    ASSERT_TRUE(WaitFor([&] { return TextOf(ControlOf(main_, "Label7")) != "Hier klicken um zu beginnen..."; }))
        << "inspection did not start on the release over the start field";
    ASSERT_TRUE(MovePointer(overTop));
    ASSERT_TRUE(WaitFor([&] { return TextOf(ControlOf(main_, "Label5")) == "FensterlotTestTop"; }))
        << "the class shown is " << TextOf(ControlOf(main_, "Label5"));
    EXPECT_EQ(TextOf(ControlOf(main_, "Label6")), " 0") << "a top-level window without owner has no parent to show";
    ASSERT_TRUE(ClickAt(overTop));
    ASSERT_TRUE(WaitFor([&] { return TextOf(ControlOf(main_, "Label7")) == "Hier klicken um zu beginnen..."; }));

    HWND more = ControlOf(main_, "Command2");
    ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(more) != FALSE; }));
    ASSERT_TRUE(ClickAt(Centre(more)));
    HWND browser = WaitForShownWindow(program_.Pid(), L"Info über alle Tochterfenster");
    ASSERT_NE(browser, nullptr) << "no browser after Mehr...";
    HWND list = FindWindowExW(browser, nullptr, L"ListBox", nullptr);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(WaitFor([&] { return SendMessageW(list, LB_GETCOUNT, 0, 0) == 3; }))
        << SendMessageW(list, LB_GETCOUNT, 0, 0) << " lines";

    // The first line selected and copied: the whole tree, as fensterlot-info tree prints it.
    RECT first{};
    SendMessageW(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&first), 2);
    ASSERT_TRUE(ClickAt(POINT{first.right - 10, (first.top + first.bottom) / 2}));
    ASSERT_TRUE(WaitFor([&] { return SendMessageW(list, LB_GETCURSEL, 0, 0) == 0; }));
    ASSERT_TRUE(fensterlot::testing::StartXdoTool("key ctrl+c"));
    const std::string tree = fensterlot::testing::CommandOutput(
        Quoted(ProgramBesideThis(L"fensterlot-info.exe")) + L" tree " + std::to_wstring(top.handle));
    ASSERT_NE(tree.find("Caption:Fenster Äöü ✓"), std::string::npos) << tree;
    std::string copied;
    EXPECT_TRUE(WaitFor([&] { return (copied = ClipboardText()) == tree; })) << copied << "\n---\n" << tree;
}

// A screen reader in this process reads the main window's controls through MSAA.
TEST_F(ProgramOnWine, labels_and_buttons_read_through_msaa_as_static_texts_and_push_buttons_named_as_shown) {
    const MsaaApartment apartment;
    for (const forms::ControlLayout& control : wndpeek::Form1Layout().controls) {
        SCOPED_TRACE(std::string(control.name));
        const auto read = ReadThroughMsaa(ControlOf(main_, control.name));
        ASSERT_EQ(read.result, S_OK);
        EXPECT_EQ(read.name, control.text);
        EXPECT_EQ(read.description, "");
        if (control.kind == forms::Kind::Label) {
            EXPECT_EQ(read.role, ROLE_SYSTEM_STATICTEXT);
            EXPECT_EQ(read.defaultAction, control.name == "Label7" ? "Press" : "");
        } else {
            EXPECT_EQ(read.role, ROLE_SYSTEM_PUSHBUTTON);
            EXPECT_EQ(read.defaultAction, control.name == "Command1" ? "Press" : "");  // "Mehr..." disabled
        }
    }
}

TEST_F(ProgramOnWine, start_fields_default_action_starts_inspection_whose_values_read_and_announce_as_shown) {
    const MsaaApartment apartment;
    WinEventLog events(program_.Pid());
    HWND start = ControlOf(main_, "Label7");
    ASSERT_TRUE(DoDefaultActionThroughMsaa(start));
    ASSERT_TRUE(events.WaitUntil([&] { return ReadThroughMsaa(start).name == wndpeek::kStartFieldTrackingText; }))
        << "the start field's default action did not start inspection mode";

    const auto& child = windows_.Window("child");
    ASSERT_TRUE(MovePointer(POINT{(child.left + child.right) / 2, (child.top + child.bottom) / 2}));
    HWND className = ControlOf(main_, "Label5");
    ASSERT_TRUE(events.WaitUntil([&] { return ReadThroughMsaa(className).name == "Edit"; }))
        << ReadThroughMsaa(className).name;
    struct Value {
        const char* label;
        std::string shown;
        std::string description;
    };
    const std::string handle = winops::HandleText(child.handle);
    for (const Value& value : {Value{"Label4", handle, wndpeek::HandleToolTip(handle)},
                               Value{"Label5", "Edit", "Edit"}, Value{"Label8", "Kind Äöü ✓", "Kind Äöü ✓"}}) {
        SCOPED_TRACE(value.label);
        const auto read = ReadThroughMsaa(ControlOf(main_, value.label));
        EXPECT_EQ(read.role, ROLE_SYSTEM_STATICTEXT);
        EXPECT_EQ(read.name, value.shown);
        EXPECT_EQ(read.description, value.description);
    }
    // A reader following the window hears the new names and descriptions.
    EXPECT_TRUE(events.WaitUntil([&] { return events.Heard(EVENT_OBJECT_NAMECHANGE, className, OBJID_CLIENT); }));
    EXPECT_TRUE(events.WaitUntil(
        [&] { return events.Heard(EVENT_OBJECT_DESCRIPTIONCHANGE, ControlOf(main_, "Label4"), OBJID_CLIENT); }));

    // The release ends it; the values stay.
    ASSERT_TRUE(ClickAt(POINT{(child.left + child.right) / 2, (child.top + child.bottom) / 2}));
    ASSERT_TRUE(events.WaitUntil([&] { return ReadThroughMsaa(start).name == wndpeek::kStartFieldIdleText; }));
    EXPECT_EQ(ReadThroughMsaa(className).name, "Edit");
    EXPECT_EQ(ReadThroughMsaa(start).defaultAction, "Press");
}

// The pixels of `area` once they have changed to what `done` wants and two reads in a row agree:
// Wine puts a window's pixels on the screen a little after the window changes. Empty where that
// does not come within 20 s.
std::optional<Win32ScreenPixels> SettledPixels(const RECT& area,
                                               const std::function<bool(const Win32ScreenPixels&)>& done) {
    std::optional<Win32ScreenPixels> last;
    const bool settled = WaitFor([&] {
        Win32ScreenPixels now = Win32ScreenPixels::Grab(area.left, area.top, area.right - area.left, area.bottom - area.top);
        bool same = last.has_value() && done(now);
        for (int y = area.top; same && y < area.bottom; ++y)
            for (int x = area.left; same && x < area.right; ++x) same = now.At(x, y) == last->At(x, y);
        last = std::move(now);
        return same;
    });
    if (!settled) return std::nullopt;
    return last;
}

void StartInspecting(HWND main) {
    ASSERT_TRUE(ClickAt(Centre(ControlOf(main, "Label7"))));
    ASSERT_TRUE(WaitFor([&] { return TextOf(ControlOf(main, "Label7")) != "Hier klicken um zu beginnen..."; }))
        << "inspecting did not start on the release over the start field";
}

// The desktop changes under a pointer that does not move: the window outlined moves, and the ring
// goes with it; it closes, and the window that now lies under the pointer, the bare desktop, is
// shown and outlined instead; so is the task bar, once the pointer moves there.
TEST_F(ProgramOnWine, the_outline_follows_its_window_moved_and_closed_under_a_still_pointer) {
    const auto& top = windows_.Window("top");
    HWND topWindow = static_cast<HWND>(LongToHandle(top.handle));
    const POINT still{(top.left + top.right) / 2, top.bottom - 30};
    const int middle = (top.top + top.bottom) / 2;
    const RECT area{top.left - 10, top.top - 10, top.right + 50, top.bottom + 40};
    const Win32ScreenPixels before =
        Win32ScreenPixels::Grab(area.left, area.top, area.right - area.left, area.bottom - area.top);
    const std::uint32_t frame = before.At(top.left, middle), inside = before.At(top.left + 10, middle);
    ASSERT_NE(frame, inside & 0xFFFFFF) << "the frame's pixel must tell the ring apart from the window";

    ASSERT_NO_FATAL_FAILURE(StartInspecting(main_));
    ASSERT_TRUE(MovePointer(still));
    ASSERT_TRUE(WaitFor([&] { return TextOf(ControlOf(main_, "Label4")) == winops::HandleText(top.handle); }))
        << TextOf(ControlOf(main_, "Label4"));
    ASSERT_TRUE(SettledPixels(area, [&](const Win32ScreenPixels& now) {
        return now.At(top.left, middle) == (~frame & 0xFFFFFF);
    })) << "no outline around the window";

    // Moved by 40, 30 from outside: the pointer still lies over it, and never moves.
    ASSERT_TRUE(SetWindowPos(topWindow, nullptr, top.left + 40, top.top + 30, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS));
    const auto moved = SettledPixels(area, [&](const Win32ScreenPixels& now) {
        return now.At(top.left + 40, middle + 30) == (~frame & 0xFFFFFF) && now.At(top.left + 50, middle + 30) == inside;
    });
    ASSERT_TRUE(moved) << "the outline did not follow the window";
    // Where the frame was, the desktop shows as it does beside it: no ring was left there.
    EXPECT_EQ(moved->At(top.left, middle), moved->At(top.left - 5, middle));
    EXPECT_EQ(TextOf(ControlOf(main_, "Label4")), winops::HandleText(top.handle));

    // Closed: the desktop window lies under the pointer now, shown as any window is.
    PostMessageW(topWindow, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return TextOf(ControlOf(main_, "Label5")) == "#32769"; }))
        << "the class shown is " << TextOf(ControlOf(main_, "Label5"));
    EXPECT_EQ(TextOf(ControlOf(main_, "Label4")), winops::HandleText(HandleToLong(GetDesktopWindow())));
    EXPECT_EQ(TextOf(ControlOf(main_, "Label6")), " 0");
    DWORD desktopPid = 0;
    GetWindowThreadProcessId(GetDesktopWindow(), &desktopPid);
    EXPECT_EQ(TextOf(ControlOf(main_, "Label10")), winops::TaskText(static_cast<winops::Htask>(desktopPid)));
    const auto closed = SettledPixels(area, [&](const Win32ScreenPixels& now) {
        return now.At(top.left + 40, middle + 30) == now.At(top.left + 35, middle + 30);
    });
    EXPECT_TRUE(closed) << "the ring stayed where the closed window was";

    // Wine's task bar, beside the main window, is shown as any window is too.
    HWND tray = FindWindowW(L"Shell_TrayWnd", nullptr);
    ASSERT_NE(tray, nullptr) << "no task bar on the desktop";
    RECT trayRect{};
    GetWindowRect(tray, &trayRect);
    const POINT overTray{trayRect.left + 5, (trayRect.top + trayRect.bottom) / 2};
    // There lies the task bar's start button, a child of the task bar.
    POINT inTray = overTray;
    ScreenToClient(tray, &inTray);
    HWND deepest = ChildWindowFromPointEx(tray, inTray, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
    ASSERT_NE(deepest, nullptr);
    ASSERT_TRUE(MovePointer(overTray));
    EXPECT_TRUE(WaitFor([&] { return TextOf(ControlOf(main_, "Label4")) == winops::HandleText(HandleToLong(deepest)); }))
        << "the window shown is " << TextOf(ControlOf(main_, "Label4")) << ", " << TextOf(ControlOf(main_, "Label5"));
    EXPECT_EQ(TextOf(ControlOf(main_, deepest == tray ? "Label5" : "Label6")),
              deepest == tray ? "Shell_TrayWnd" : winops::HandleText(HandleToLong(tray)));

    ASSERT_TRUE(ClickAt(still));
    EXPECT_TRUE(WaitFor([&] { return TextOf(ControlOf(main_, "Label7")) == "Hier klicken um zu beginnen..."; }));
}

class ProgramOnWineWithHungWindow : public ProgramOnWine {
protected:
    ProgramOnWineWithHungWindow() : ProgramOnWine({L"--at", L"60,60,420,300", L"--hung"}) {}
};

// A window whose thread sleeps answers no message, and under Wine takes every pointer event over
// it: it is shown all the same, and the release over it ends inspecting.
TEST_F(ProgramOnWineWithHungWindow, a_hung_window_is_shown_and_the_release_over_it_ends_inspecting) {
    const auto& hung = windows_.Window("hung");
    RECT mainRect{};
    GetWindowRect(main_, &mainRect);
    std::optional<POINT> over;
    for (const POINT p : {POINT{hung.left + 20, hung.top + 40}, POINT{hung.right - 20, hung.top + 40},
                          POINT{hung.left + 20, hung.bottom - 10}})
        if (!PtInRect(&mainRect, p) && !over) over = p;
    ASSERT_TRUE(over) << "the main window covers the hung window";

    ASSERT_NO_FATAL_FAILURE(StartInspecting(main_));
    ASSERT_TRUE(MovePointer(*over));
    ASSERT_TRUE(WaitFor([&] { return TextOf(ControlOf(main_, "Label4")) == winops::HandleText(hung.handle); }))
        << "the window shown is " << TextOf(ControlOf(main_, "Label4"));
    EXPECT_EQ(TextOf(ControlOf(main_, "Label5")), "FensterlotTestTop");
    EXPECT_EQ(TextOf(ControlOf(main_, "Label8")), "Hängt");
    EXPECT_EQ(TextOf(ControlOf(main_, "Label10")), winops::TaskText(static_cast<winops::Htask>(windows_.Pid())));

    ASSERT_TRUE(ClickAt(*over));
    EXPECT_TRUE(WaitFor([&] { return TextOf(ControlOf(main_, "Label7")) == "Hier klicken um zu beginnen..."; }))
        << "the release over the hung window did not end inspecting";
    EXPECT_EQ(TextOf(ControlOf(main_, "Label4")), winops::HandleText(hung.handle));
}

}  // namespace
