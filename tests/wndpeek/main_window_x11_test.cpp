// The real main window with Qt on an X server, inspecting the windows of another process.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QTextDocument>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "forms/qt/qt_form.h"
#include "forms/qt/qt_input_source.h"
#include "forms/qt/qt_toolkit.h"
#include "helper/qt_on_x.h"
#include "helper/served_program.h"
#include "helper/x_keyboard.h"
#include "helper/x_test_support.h"
#include "winops/handle_text.h"
#include "winops/x11/x11_frame_forecast.h"
#include "winops/x11/x11_open.h"
#include "wndpeek/form1_layout.h"
#include "wndpeek/main_window.h"

namespace wndpeek {
namespace {

using fensterlot::testing::Display;
using fensterlot::testing::ScreenRect;
using fensterlot::testing::Settle;
using fensterlot::testing::WaitUntil;

class MainWindowOnX : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.Ok());
        ASSERT_TRUE(fensterlot::testing::WaitForWindowManager(10));
        ASSERT_TRUE(fensterlot::testing::WaitForCompositor(10));
        ws = winops::x11::OpenX11WindowSystem(&input);
        ASSERT_TRUE(ws);
        // The window manager's frame asked first, as the program's X11 platform asks it before its start.
        const auto forecast = winops::x11::AskFrameForecast();
        ASSERT_TRUE(WaitUntil([&] { return !forecast->Turn().has_value(); })) << "the frame forecast never settled";
        toolkit.NoteFrameForecast(*forecast->Frame());
        window = std::make_unique<MainWindow>(toolkit, *ws);
    }

    // The next test starts on a screen where this main window has gone.
    void TearDown() override {
        const xcb_window_t handle = window ? MainHandle() : XCB_NONE;
        window.reset();
        if (handle != XCB_NONE) {
            EXPECT_TRUE(WaitUntil([&] { return !fensterlot::testing::WindowExists(display.Connection(), handle); }));
        }
        Settle(50);
    }

    // Shows the main window and waits until it is on the screen, above the windows made so far.
    void Show() {
        window->form().Show(false);
        ASSERT_TRUE(WaitUntil([this] { return window->form().IsShown() && MainFrame().width > 0; }));
    }

    // The whole window on the screen, whatever frame the window manager gave it.
    void ShowInCorner() {
        ASSERT_NO_FATAL_FAILURE(Show());
        // A window manager may still be placing it: ask again until it has stayed there a while.
        int stayed = 0;
        ASSERT_TRUE(WaitUntil([this, &stayed] {
            Settle(50);
            if (OuterSizeSettled() && MainFrameInCorner()) return ++stayed == 5;
            stayed = 0;
            const forms::Screen& screen = toolkit.screen();
            window->form().Move(screen.Width() - window->form().Width(),
                                screen.Height() - window->form().Height());
            return false;
        })) << "frame at " << MainFrame().x << "," << MainFrame().y;
    }

    // A click on the start field.
    void StartInspection() {
        const auto [x, y] = ControlPoint("Label7");
        display.MovePointer(x, y);
        Settle(50);
        display.Click();
        ASSERT_TRUE(WaitUntil([this] { return window->IsTracking(); }))
            << "the click at " << x << "," << y << " did not start it; the frame is at " << MainFrame().x
            << "," << MainFrame().y << ", the start field at " << ControlPoint("Label7").first << ","
            << ControlPoint("Label7").second << "; active window " << QApplication::activeWindow();
    }

    // Once shown, the outer size is the real one, frame included.
    bool OuterSizeSettled() {
        const ScreenRect frame = MainFrame();
        return toolkit.ToPixels(window->form().Width()) == frame.width &&
               toolkit.ToPixels(window->form().Height()) == frame.height;
    }

    xcb_window_t MainHandle() { return static_cast<xcb_window_t>(window->form().WindowHandle()); }
    ScreenRect MainFrame() { return display.OuterRect(display.TopLevel(MainHandle())); }
    bool MainFrameInCorner() {
        const ScreenRect frame = MainFrame();
        return frame.x + frame.width == display.Width() && frame.y + frame.height == display.Height();
    }
    std::string Text(const char* label) { return window->form().label(label).Text(); }

    // A screen point inside one of Form1's controls, a quarter of its width from its left edge.
    std::pair<int, int> ControlPoint(const char* name) {
        const ScreenRect inside = display.OuterRect(MainHandle());
        const auto& control = Form1Control(name);
        return {inside.x + toolkit.ToPixels(control.left + control.width / 4),
                inside.y + toolkit.ToPixels(control.top + control.height / 2)};
    }

    Display display;
    forms::qt::QtToolkit toolkit{nullptr, fensterlot::testing::RoundTripOnQtConnection};
    forms::qt::QtInputSource input{toolkit};
    std::unique_ptr<winops::WindowSystem> ws;
    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowOnX, lies_in_the_bottom_right_corner_of_the_screen) {
    ASSERT_NO_FATAL_FAILURE(Show());
    EXPECT_TRUE(WaitUntil([this] { return MainFrameInCorner(); }, 5))
        << "frame at " << MainFrame().x << "," << MainFrame().y << " size " << MainFrame().width << "x"
        << MainFrame().height << " on a screen of " << display.Width() << "x" << display.Height();
}

TEST_F(MainWindowOnX, inspects_the_windows_of_another_process_and_leaves_the_screen_as_it_was) {
    const std::string title = "Fensterlot Testfenster Schließen";
    fensterlot::testing::TestWindows helper(
        {"--title", title, "--children", "2", "--geometry", "300x200+60+60"});
    ASSERT_NO_FATAL_FAILURE(ShowInCorner());
    const xcb_window_t top = helper.Id("top");
    const xcb_window_t child = helper.Id("child0");
    const ScreenRect topRect = display.OuterRect(top);
    const ScreenRect childRect = display.OuterRect(child);
    const ScreenRect mainFrame = MainFrame();
    ASSERT_GT(topRect.width, 0);
    ASSERT_FALSE(mainFrame.Contains(topRect.x + topRect.width, topRect.y + topRect.height));

    // The release over the start field starts inspection mode and turns the field red.
    ASSERT_NO_FATAL_FAILURE(StartInspection());
    const int startY = ControlPoint("Label7").second;
    EXPECT_EQ(Text("Label7"), kStartFieldTrackingText);
    const ScreenRect inside = display.OuterRect(MainHandle());
    const int redX = inside.x + 4;  // left of the centred text
    ASSERT_TRUE(WaitUntil([&] { return (display.Pixels().At(redX, startY) & 0xFFFFFF) == 0xFF0000; }))
        << "the start field shows " << std::hex << display.Pixels().At(redX, startY);
    // Nothing is outlined while the pointer has not moved: the screen as the user sees it.
    const auto before = display.Pixels();

    // Over the child window: its handle, its parent, its title.
    display.MovePointer(childRect.x + childRect.width / 2, childRect.y + childRect.height / 2);
    ASSERT_TRUE(WaitUntil([&] { return Text("Label4") == winops::HandleText(static_cast<winops::Hwnd>(child)); }))
        << "Label4 shows " << Text("Label4");
    EXPECT_EQ(Text("Label6"), winops::HandleText(static_cast<winops::Hwnd>(top)));
    EXPECT_EQ(Text("Label8"), "child0");
    EXPECT_EQ(Text("Label5"), "FensterlotChild");
    EXPECT_TRUE(window->form().button("Command2").Enabled());

    // Over the top-level window itself, in the gap left of its first child.
    const int topX = childRect.x - 1, topY = childRect.y + childRect.height / 2;
    ASSERT_FALSE(childRect.Contains(topX, topY));
    display.MovePointer(topX, topY);
    ASSERT_TRUE(WaitUntil([&] { return Text("Label4") == winops::HandleText(static_cast<winops::Hwnd>(top)); }))
        << "Label4 shows " << Text("Label4");
    EXPECT_EQ(Text("Label5"), "FensterlotTest");
    EXPECT_EQ(Text("Label8"), title);
    EXPECT_EQ(Text("Label10"), winops::TaskText(helper.Pid()));
    EXPECT_EQ(Text("Label12"), "fensterlot-window-maker");
    EXPECT_EQ(Text("Label14"), std::filesystem::canonical(FENSTERLOT_WINDOW_MAKER).string());

    // The outline: the pixels on the window's edge band differ, the inside is untouched. A
    // compositing manager shows it a frame later.
    const int midY = topRect.y + topRect.height / 2;
    const int leftX = topRect.x, rightX = topRect.x + topRect.width - 1;
    fensterlot::testing::ScreenPixels outlined;
    EXPECT_TRUE(WaitUntil([&] {
        outlined = display.Pixels();
        return outlined.At(leftX, midY) != before.At(leftX, midY) &&
               outlined.At(rightX, midY) != before.At(rightX, midY);
    })) << "no outline on the edge of the window";
    EXPECT_EQ(outlined.At(topRect.x + 20, midY), before.At(topRect.x + 20, midY));

    // The release ends it: every pixel outside the main window is as it was.
    display.Click();
    ASSERT_TRUE(WaitUntil([this] { return !window->IsTracking(); })) << "the click did not end it";
    EXPECT_EQ(Text("Label7"), kStartFieldIdleText);
    EXPECT_EQ(Text("Label4"), winops::HandleText(static_cast<winops::Hwnd>(top)));
    const auto changedOutsideMainWindow = [&] {
        int changed = 0;
        for (const auto& point : display.Pixels().DifferencesFrom(before))
            if (!mainFrame.Contains(point.x, point.y)) ++changed;
        return changed;
    };
    WaitUntil([&] { return changedOutsideMainWindow() == 0; }, 3);
    EXPECT_EQ(changedOutsideMainWindow(), 0);
}

TEST_F(MainWindowOnX, with_shift_held_the_client_window_is_taken_never_an_inner_window_or_the_frame) {
    const std::string title = "Fensterlot Testfenster Schließen";
    fensterlot::testing::TestWindows helper({"--title", title, "--children", "1", "--geometry", "300x200+60+60"});
    ASSERT_NO_FATAL_FAILURE(ShowInCorner());
    const xcb_window_t top = helper.Id("top");
    const ScreenRect childRect = display.OuterRect(helper.Id("child0"));
    const ScreenRect frame = display.OuterRect(display.TopLevel(top));
    const std::string topHandle = winops::HandleText(static_cast<winops::Hwnd>(top));
    const std::string childHandle = winops::HandleText(static_cast<winops::Hwnd>(helper.Id("child0")));
    ASSERT_NO_FATAL_FAILURE(StartInspection());

    // The points: inside the child, and where a window manager has its frame's title bar (without
    // one, that is the client's own top edge).
    const std::pair<int, int> overChild{childRect.x + childRect.width / 2, childRect.y + childRect.height / 2};
    const std::pair<int, int> overTitle{frame.x + frame.width / 2, frame.y + 4};
    const auto moveTo = [&](std::pair<int, int> point) { display.MovePointer(point.first, point.second); };
    moveTo(overChild);
    ASSERT_TRUE(WaitUntil([&] { return Text("Label4") == childHandle; })) << "Label4 shows " << Text("Label4");
    {
        const fensterlot::testing::HeldKey shift(display.Connection(), fensterlot::testing::kShiftL);
        ASSERT_TRUE(shift.Held());
        for (const auto& point : {overChild, overTitle}) {
            moveTo({point.first + 1, point.second});  // a move with Shift held
            ASSERT_TRUE(WaitUntil([&] { return Text("Label4") == topHandle; }))
                << point.first << "," << point.second << ": Label4 shows " << Text("Label4");
            EXPECT_EQ(Text("Label5"), "FensterlotTest");
            EXPECT_EQ(Text("Label8"), title);
            moveTo(point);
            Settle(100);
            EXPECT_EQ(Text("Label4"), topHandle);
        }
    }
    // Shift let go: the next move takes the deepest window again.
    moveTo(overChild);
    EXPECT_TRUE(WaitUntil([&] { return Text("Label4") == childHandle; })) << "Label4 shows " << Text("Label4");
    display.Click();
    ASSERT_TRUE(WaitUntil([this] { return !window->IsTracking(); }));
}

TEST_F(MainWindowOnX, an_outline_across_the_main_window_leaves_no_inverted_pixels_on_it) {
    // Two windows whose outlines run through the main window's labels, partly under it.
    fensterlot::testing::TestWindows helper({"--children", "2", "--geometry", "500x300+700+700"});
    ASSERT_NO_FATAL_FAILURE(ShowInCorner());
    const ScreenRect mainFrame = MainFrame();
    const ScreenRect first = display.OuterRect(helper.Id("child0"));
    ASSERT_TRUE(mainFrame.Contains(first.x + first.width - 1, mainFrame.y + mainFrame.height / 2))
        << "child0 at " << first.x << "," << first.y << " does not reach under the main window";

    ASSERT_NO_FATAL_FAILURE(StartInspection());
    for (const char* name : {"child0", "child1", "child0", "child1"}) {
        const ScreenRect target = display.OuterRect(helper.Id(name));
        const std::string handle = winops::HandleText(static_cast<winops::Hwnd>(helper.Id(name)));
        display.MovePointer(target.x + 10, target.y + 10);
        ASSERT_TRUE(WaitUntil([&] { return Text("Label4") == handle; }))
            << name << " at " << target.x << "," << target.y << ": Label4 shows " << Text("Label4");
    }
    display.Click();
    ASSERT_TRUE(WaitUntil([this] { return !window->IsTracking(); }));
    Settle(200);  // the labels' last repaint

    // What is on the main window now is what painting it afresh gives.
    const auto shown = fensterlot::testing::ScreenPixels::Grab(display.Connection(), mainFrame.x, mainFrame.y,
                                                               mainFrame.width, mainFrame.height);
    window->form().Refresh();
    const auto repainted = fensterlot::testing::ScreenPixels::Grab(display.Connection(), mainFrame.x, mainFrame.y,
                                                                   mainFrame.width, mainFrame.height);
    EXPECT_EQ(repainted.DifferencesFrom(shown).size(), 0u);
}

// What a user reads in a tooltip: Qt takes it for markup where Qt::mightBeRichText says so.
QString ReadToolTip(const QString& tip) {
    if (!Qt::mightBeRichText(tip)) return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

std::string Hex(xcb_window_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(id));
    return text;
}

TEST_F(MainWindowOnX, ctrl_c_copies_what_fensterlot_info_prints_and_the_tooltips_give_whole_texts_and_hex_handles) {
    // Longer than the label is wide, with markup and a control character.
    const std::string title = "Testfenster <b>fett</b>\t" + std::string(120, 'x') + " Ende";
    fensterlot::testing::TestWindows helper({"--title", title, "--children", "1", "--geometry", "300x200+60+60"});
    ASSERT_NO_FATAL_FAILURE(ShowInCorner());
    const xcb_window_t top = helper.Id("top");
    const xcb_window_t child = helper.Id("child0");
    const ScreenRect childRect = display.OuterRect(child);
    ASSERT_NO_FATAL_FAILURE(StartInspection());
    display.MovePointer(childRect.x + childRect.width / 2, childRect.y + childRect.height / 2);
    ASSERT_TRUE(WaitUntil([&] { return Text("Label4") == winops::HandleText(static_cast<winops::Hwnd>(child)); }));
    const ScreenRect topRect = display.OuterRect(top);
    display.MovePointer(topRect.x + 1, topRect.y + topRect.height / 2);
    ASSERT_TRUE(WaitUntil([&] { return Text("Label4") == winops::HandleText(static_cast<winops::Hwnd>(top)); }))
        << "Label4 shows " << Text("Label4");
    display.Click();
    ASSERT_TRUE(WaitUntil([this] { return !window->IsTracking(); }));

    // The tooltips, as Qt would show them.
    auto& form = dynamic_cast<forms::qt::QtForm&>(window->form());
    const auto tip = [&](const char* label) { return ReadToolTip(form.ControlWidget(label)->toolTip()).toStdString(); };
    EXPECT_EQ(tip("Label4"), " " + std::to_string(top) + " (" + Hex(top) + ")");
    EXPECT_EQ(tip("Label6"), Text("Label6") + " (" + Hex(display.Parent(top)) + ")");
    EXPECT_EQ(tip("Label8"), "Testfenster <b>fett</b>\\t" + std::string(120, 'x') + " Ende");
    EXPECT_EQ(Text("Label8"), title);
    for (const char* label : {"Label5", "Label10", "Label12", "Label14"}) EXPECT_EQ(tip(label), Text(label)) << label;

    // Ctrl+C on the keyboard, with the main window active.
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    form.Widget()->activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == form.Widget(); }));
    ASSERT_TRUE(fensterlot::testing::PressChord(display.Connection(),
                                                {fensterlot::testing::kControlL, fensterlot::testing::kLetterC}));
    ASSERT_TRUE(WaitUntil([&] { return clipboard->ownsClipboard(); })) << "Ctrl+C took no clipboard";

    // Another client pastes it, and fensterlot-info prints the same window.
    const auto pasted = fensterlot::testing::RunWhileServing(FENSTERLOT_SELECTION, {});
    const auto printed = fensterlot::testing::RunWhileServing(FENSTERLOT_INFO, {"window", std::to_string(top)});
    ASSERT_TRUE(pasted && printed);
    EXPECT_EQ(pasted->exitCode, 0) << pasted->err;
    EXPECT_EQ(printed->exitCode, 0) << printed->err;
    EXPECT_EQ(pasted->out, printed->out);
    EXPECT_NE(pasted->out.find("Testfenster <b>fett</b>\\t"), std::string::npos) << pasted->out;
}

}  // namespace
}  // namespace wndpeek

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
