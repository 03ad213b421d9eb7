// The Qt forms on a real X server: sizes in twips, plain text, keys, focus order, modal show, close.
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "forms/qt/label_view.h"
#include "forms/qt/qt_form.h"
#include "forms/qt/qt_toolkit.h"
#include "helper/waiting.h"

namespace forms::qt {
namespace {

// 0x00BBGGRR
constexpr Colour kGreen = 0x0000FF00;
// The low byte is red, so this constant has to come out as QColor(255, 0, 0); read as 0x00RRGGBB
// it would be blue.
constexpr Colour kRed = 0x000000FF;

// The table's order differs on purpose from its tab order: by tabIndex it runs Command2 (0),
// Hidden (1), Command1 (2), Text1 (3), and the Tab and focus tests depend on that. Command1 is
// both the default and the cancel button, so Enter and Escape both lead to it. Positions are in
// twips, 1440 to the inch: at 96 dpi 15 twips make a pixel, so Label7 at 1620,480 lies at 108,32.
constexpr std::array<ControlLayout, 6> kControls{{
    {.name = "Label7", .kind = Kind::Label, .text = "Hier klicken", .left = 1620, .top = 480, .width = 3000,
     .height = 300, .align = Align::Centre, .back = kGreen, .border = true},
    {.name = "Command1", .kind = Kind::CommandButton, .text = "Schließen", .left = 0, .top = 1200, .width = 1200,
     .height = 375, .isDefault = true, .isCancel = true, .tabIndex = 2},
    {.name = "Command2", .kind = Kind::CommandButton, .text = "Mehr...", .left = 1500, .top = 1200, .width = 1200,
     .height = 375, .tabIndex = 0},
    {.name = "Hidden", .kind = Kind::CommandButton, .text = "Find", .left = 3000, .top = 1200, .width = 600,
     .height = 375, .visible = false, .tabIndex = 1},
    {.name = "Text1", .kind = Kind::TextBox, .text = "", .left = 0, .top = 1800, .width = 1200, .height = 300,
     .tabIndex = 3},
    {.name = "Label1", .kind = Kind::Label, .text = "Fenster:", .left = 0, .top = 0, .width = 1200, .height = 300},
}};
// At 96 dpi the inside is 333 x 160 pixels: 5000 / 15 is 333.3 and 2400 / 15 is 160.
constexpr FormLayout kLayout{.name = "Form1", .caption = "Prüfung", .insideWidth = 5000, .insideHeight = 2400,
                             .controls = kControls};
// The same controls in a narrower window, 200 pixels inside at 96 dpi, so a width carried over
// from the first form would show.
constexpr FormLayout kOther{.name = "Form2", .caption = "Zweites", .insideWidth = 3000, .insideHeight = 2400,
                            .controls = kControls};

// A point of a widget in screen device pixels, as XTest counts.
QPoint OnScreen(const QWidget& widget, QPoint at) {
    // Qt's global coordinates are logical while the server counts device pixels. At a ratio of 2 a
    // logical 110,90 becomes 220,180.
    const qreal ratio = widget.devicePixelRatioF();
    const QPoint logical = widget.mapToGlobal(at);
    return {qRound(logical.x() * ratio), qRound(logical.y() * ratio)};
}

// Clicks through the X server, as a user would.
void ClickAt(QPoint device) {
    // The click comes from a separate process, so it takes the way of real input and is subject to
    // a modal window's block. The form sees it only once the event loop runs, so callers have to
    // wait after this returns.
    const std::string command =
        "xdotool mousemove " + std::to_string(device.x()) + " " + std::to_string(device.y()) + " click 1";
    EXPECT_EQ(fensterlot::testing::RunShell(command), 0) << command;
}

// The toolkit is a member and the forms are locals of the test bodies, so each form is destroyed
// before the toolkit it was loaded from.
class QtFormsTest : public ::testing::Test {
protected:
    QtToolkit toolkit;

    // Gives the tests the concrete form, for ControlWidget, Widget and Frame. The cast is
    // unchecked and relies on the toolkit's forms being QtForms; ownership passes from one pointer
    // to the other.
    std::unique_ptr<QtForm> Load(const FormLayout& layout = kLayout) {
        auto form = toolkit.Load(layout);
        return std::unique_ptr<QtForm>(static_cast<QtForm*>(form.release()));
    }
    // Shows without blocking, unlike Show(true), and runs the event loop until the window is
    // exposed. A failed wait ends only this helper, not the test that called it.
    static void ShowAndWait(QtForm& form) {
        form.Show(false);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
    }
};

TEST_F(QtFormsTest, twips_become_pixels_at_the_screen_dpi) {
    auto form = Load();
    // The expected numbers follow the screen's own dpi, so the test holds at any scaling the
    // server is started with.
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
    const double scale = dpi / kStandardDpi;
    QWidget* label = form->ControlWidget("Label7");
    ASSERT_NE(label, nullptr);
    // Qt may split the scaling between the logical dpi and this ratio; multiplying by it makes
    // positions comparable in either case.
    const double ratio = label->devicePixelRatioF();
    // In device pixels: 108,32 at 96 dpi, doubled at 192.
    EXPECT_EQ(std::lround(label->x() * ratio), std::lround(108 * scale * ratio));
    EXPECT_EQ(std::lround(label->y() * ratio), std::lround(32 * scale * ratio));
    EXPECT_EQ(label->width(), TwipsToPixels(3000, dpi));
    EXPECT_EQ(form->Widget()->size(), QSize(TwipsToPixels(5000, dpi), TwipsToPixels(2400, dpi)));
    // The expected device position can also be given from outside, which checks the result against
    // a plain number and not just against the same formula.
    if (const char* expected = std::getenv("FENSTERLOT_TEST_DEVICE_X")) {
        EXPECT_EQ(std::lround(label->x() * ratio), std::atol(expected));
    }
    // The screen size comes back in the same twips.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Width and Height are in twips, and turning them back has to give the exact pixel count, with
    // no pixel lost to rounding on the way.
    EXPECT_EQ(toolkit.ToPixels(toolkit.screen().Width()), screen.width());
    EXPECT_EQ(toolkit.ToPixels(toolkit.screen().Height()), screen.height());
}

TEST_F(QtFormsTest, window_is_fixed_size_and_moves_by_its_outer_corner) {
    auto form = Load();
    ShowAndWait(*form);
    // Equal minimum and maximum sizes are what makes a Qt window fixed in size.
    EXPECT_EQ(form->Widget()->minimumSize(), form->Widget()->maximumSize());
    // A move is only a request to the window system, so the position is polled for up to five
    // seconds. At 96 dpi these twips are pixel 100,200.
    form->Move(1500, 3000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Left() == 1500 && form->Top() == 3000; }, 5000))
        << form->Left() << "," << form->Top();
    // The outer size holds the inside area (333 x 160 pixels at 96 dpi) and the frame.
    EXPECT_GE(form->Width(), toolkit.ToTwips(form->Widget()->width()));
    EXPECT_GE(form->Height(), toolkit.ToTwips(form->Widget()->height()));
}

// A variable that is set but empty counts as no window manager. Tests wait for a frame only when
// this is true, since without a manager none would come.
bool Managed() {
    const char* wm = std::getenv("FENSTERLOT_TEST_WM");
    return wm != nullptr && *wm != '\0';
}

TEST_F(QtFormsTest, outer_size_of_a_form_not_yet_shown_counts_the_frame_seen_before) {
    auto first = Load();
    ShowAndWait(*first);
    if (Managed()) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !first->Frame().isNull(); }, 10000));
    }
    // The margins become the yardstick for the second form. With margins of 2 and 3 pixels, a form
    // 200 pixels wide inside would have to report 205 in twips; with null margins the sums come
    // down to the inside size.
    const QMargins frame = first->Frame();
    EXPECT_EQ(first->Width(), toolkit.ToTwips(first->Widget()->width() + frame.left() + frame.right()));

    auto second = Load(kOther);
    const QSize inside = second->Widget()->size();
    EXPECT_EQ(second->Width(), toolkit.ToTwips(inside.width() + frame.left() + frame.right()));
    EXPECT_EQ(second->Height(), toolkit.ToTwips(inside.height() + frame.top() + frame.bottom()));
    // Placed before it is shown, it lands with its outer corner where it was asked to.
    second->Move(toolkit.ToTwips(300), toolkit.ToTwips(200));
    // Position and frame are awaited together below, as the manager may settle them in separate
    // steps.
    ShowAndWait(*second);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return second->Widget()->frameGeometry().topLeft() == QPoint(300, 200) && second->Frame() == frame; },
        5000))
        << second->Widget()->frameGeometry().x() << "," << second->Widget()->frameGeometry().y();
}

TEST_F(QtFormsTest, hourglass_is_an_override_cursor_until_the_default_returns) {
    // The override cursor belongs to the whole application, so one left over from an earlier test
    // would spoil the checks that follow.
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    toolkit.screen().SetMousePointer(Pointer::Hourglass);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    toolkit.screen().SetMousePointer(Pointer::Hourglass);  // a second time stacks nothing
    toolkit.screen().SetMousePointer(Pointer::Default);
    // Qt keeps override cursors on a stack and one restore removes one entry. Had the second
    // Hourglass pushed another, a wait cursor would still be here.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(toolkit.screen().MousePointer(), Pointer::Default);
}

TEST_F(QtFormsTest, label_text_is_plain_text_and_change_runs_inside_set_text) {
    auto form = Load();
    std::vector<std::string> seen;
    // The handler reads the label back, so what it records shows that the new text is already in
    // place when the handler runs.
    form->label("Label1").OnChange([&] { seen.push_back(form->label("Label1").Text()); });
    form->label("Label1").SetText("<b>x</b>");
    auto* label = static_cast<LabelView*>(form->ControlWidget("Label1"));
    EXPECT_EQ(label->text(), QString("<b>x</b>"));
    // A single plain x stands for the width the label would need if the tags were taken as markup
    // and not drawn.
    QLabel rich("x");
    EXPECT_GT(label->sizeHint().width(), rich.sizeHint().width());  // all eight characters are drawn
    // No event loop has run since SetText, so the one entry can only come from inside that call.
    EXPECT_EQ(seen, (std::vector<std::string>{"<b>x</b>"}));
    // Another program's control characters would break the line or show as nothing: they are
    // shown as escapes, while the label's text stays what was set.
    form->label("Label1").SetText("a\r\nb\x1b[31m");
    // Carriage return, newline and escape each become two visible characters in the widget; only
    // the display is altered.
    EXPECT_EQ(label->text(), QString("a\\r\\nb\\e[31m"));
    EXPECT_EQ(form->label("Label1").Text(), "a\r\nb\x1b[31m");
    form->label("Label7").SetBackColor(kRed);
    EXPECT_EQ(form->ControlWidget("Label7")->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_EQ(form->label("Label7").BackColor(), kRed);
}

TEST_F(QtFormsTest, text_box_change_runs_on_programmatic_set_text) {
    auto form = Load();
    int changes = 0;
    form->textBox("Text1").OnChange([&] { ++changes; });
    form->textBox("Text1").SetText(" 4711");
    // Exactly one change for one SetText, counted before any event is processed. The leading space
    // of the text has to survive as well.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(static_cast<QLineEdit*>(form->ControlWidget("Text1"))->text(), QString(" 4711"));
}

// One key press on Command1, enabled or not, and the number of clicks it should cause there.
struct KeyCase {
    const char* name;
    Qt::Key key;
    bool enabled;
    int expected;
};

class QtKeysTest : public QtFormsTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(QtKeysTest, enter_and_escape_press_the_default_and_cancel_button_if_enabled) {
    auto form = Load();
    int closes = 0;
    int others = 0;
    // Command2 comes first in the tab order and would be the likely one to take a key by mistake,
    // so its clicks are counted too.
    form->button("Command1").OnClick([&] { ++closes; });
    form->button("Command2").OnClick([&] { ++others; });
    form->button("Command1").SetEnabled(GetParam().enabled);
    ShowAndWait(*form);
    // The key is handed straight to the widget without passing through the X server. Qt has no
    // focus widget while the window is not active, so the form's own widget stands in then.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form->Widget(), GetParam().key);
    EXPECT_EQ(closes, GetParam().expected);
    // A disabled Command1 must swallow the key's effect, not pass it on to another button.
    EXPECT_EQ(others, 0);
}

// The lambda's result becomes part of the test name, so the names have to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, QtKeysTest,
                         ::testing::Values(KeyCase{"enter", Qt::Key_Return, true, 1},
                                           KeyCase{"escape", Qt::Key_Escape, true, 1},
                                           KeyCase{"enter_disabled", Qt::Key_Return, false, 0},
                                           KeyCase{"escape_disabled", Qt::Key_Escape, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QtFormsTest, set_value_runs_click_handler_inside_the_call) {
    // The form is never shown and the button is invisible; setting the value has to run the
    // handler all the same.
    auto form = Load();
    int clicks = 0;
    form->button("Hidden").OnClick([&] { ++clicks; });
    form->button("Hidden").SetValue(true);
    EXPECT_EQ(clicks, 1);
    // Only setting the value to true counts as a click, so the count stays at 1.
    form->button("Hidden").SetValue(false);
    EXPECT_EQ(clicks, 1);
}

TEST_F(QtFormsTest, tab_reaches_only_visible_focusable_controls_in_tab_order) {
    auto form = Load();
    ShowAndWait(*form);
    // Qt reports a focus widget only for an active window, and the key presses below need one.
    form->Widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form->Widget()));
    // In order of tabIndex with Hidden (1) left out: Command2 (0), Command1 (2), Text1 (3), then
    // round to Command2 again.
    std::vector<QWidget*> expected{form->ControlWidget("Command2"), form->ControlWidget("Command1"),
                                   form->ControlWidget("Text1"), form->ControlWidget("Command2")};
    ASSERT_EQ(QApplication::focusWidget(), expected.front());
    for (std::size_t i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected[i]) << "step " << i;
    }
}

TEST_F(QtFormsTest, modal_show_blocks_the_other_form_and_returns_on_unload) {
    auto main = Load();
    auto dialog = Load(kOther);
    int mainClicks = 0;
    main->button("Command2").OnClick([&] { ++mainClicks; });
    // The windows are kept apart so that the click is not simply caught by a dialog lying on top.
    // At 96 dpi the main form's inside is 333 x 160 pixels, while the dialog starts at 600,400.
    main->Move(0, 0);
    ShowAndWait(*main);
    dialog->Move(9000, 6000);
    bool blockedInside = false;
    bool unloadedBeforeReturn = false;
    // Show(true) does not return until the dialog is gone, so the checks have to be queued before
    // it and run from the event loop it keeps going.
    QTimer::singleShot(0, [&] {
        if (QTest::qWaitForWindowExposed(dialog->Widget())) {
            blockedInside = QApplication::activeModalWidget() == dialog->Widget();
            ClickAt(OnScreen(*main->ControlWidget("Command2"), QPoint(10, 10)));
            // That nothing happens cannot be waited for as a condition, so the click gets a fixed
            // 300 ms to arrive.
            QTest::qWait(300);
        }
        // This and the Unload stand outside the condition, so the modal show ends even when the
        // dialog never appears. Set just before the Unload, the flag would still be false had Show
        // returned early.
        unloadedBeforeReturn = true;
        dialog->Unload();
    });
    dialog->Show(true);
    EXPECT_TRUE(unloadedBeforeReturn);
    EXPECT_TRUE(blockedInside);
    EXPECT_EQ(mainClicks, 0);
    EXPECT_FALSE(dialog->IsLoaded());
    EXPECT_FALSE(dialog->IsShown());
    // Afterwards the main window takes input again.
    ClickAt(OnScreen(*main->ControlWidget("Command2"), QPoint(10, 10)));
    // The same click on the same spot now gets through, which also shows that the earlier one was
    // aimed correctly.
    EXPECT_TRUE(QTest::qWaitFor([&] { return mainClicks == 1; }, 5000));
}

TEST_F(QtFormsTest, modal_show_returns_when_its_owner_drops_the_form) {
    auto dialog = Load(kOther);
    // The reset empties the owning pointer while Show is still running on the form. This plain
    // pointer dangles once Show returns and must not be used after that.
    QtForm* shown = dialog.get();
    QTimer::singleShot(0, [&] { dialog.reset(); });
    shown->Show(true);  // returns, and touches nothing of the form that is gone
    EXPECT_EQ(dialog, nullptr);
    // Destroying the form without an Unload also takes it off the toolkit's count.
    EXPECT_EQ(toolkit.LoadedCount(), 0);
}

// Asks for the window to be closed as the frame's close button does: through the window manager
// where one runs, else straight to the window.
void RequestClose(xcb_window_t window) {
    // A connection apart from Qt's own, so the request reaches the form as one from another
    // program. The null arguments take the display from the environment.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    // The 0 lets the server create a name it does not know yet. xcb hands over replies to be freed
    // by the caller, and without a reply the atom is 0.
    auto atom = [&](const char* name) {
        auto* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : 0;
        free(reply);
        return value;
    };
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    const bool managed = std::getenv("FENSTERLOT_TEST_WM") && *std::getenv("FENSTERLOT_TEST_WM");
    if (managed) {
        // The manager listens on the root window, so the message goes there and names the window
        // to close in its own field. The two substructure masks are what bring it to the manager.
        message.window = window;
        message.type = atom("_NET_CLOSE_WINDOW");
        message.data.data32[0] = XCB_CURRENT_TIME;
        message.data.data32[1] = 2;  // a pager's request
        xcb_send_event(connection, 0, screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
    } else {
        // Without a manager the message is the one a manager would send itself: WM_PROTOCOLS
        // carrying WM_DELETE_WINDOW.
        message.window = window;
        message.type = atom("WM_PROTOCOLS");
        message.data.data32[0] = atom("WM_DELETE_WINDOW");
        message.data.data32[1] = XCB_CURRENT_TIME;
        // With an empty event mask the server delivers to the client that created the window, here
        // Qt, whatever events it has selected.
        xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    }
    // The server drops what it has not yet read of a connection that has gone: the reply to a
    // later request proves the message has been taken.
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
}

TEST_F(QtFormsTest, close_through_the_window_system_unloads_and_run_returns) {
    auto form = Load();
    ShowAndWait(*form);
    if (std::getenv("FENSTERLOT_TEST_WM") && *std::getenv("FENSTERLOT_TEST_WM")) {
        // The manager has taken the window once it has put a frame around it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->Widget()->frameGeometry() != form->Widget()->geometry(); },
                                    10000));
    }
    // The handle is taken while the window exists; the repeated requests and the lookup after the
    // unload both need it.
    const auto window = static_cast<xcb_window_t>(form->WindowHandle());
    ASSERT_NE(window, 0u);
    // The request goes again every two seconds until it is handled (a client message to a window
    // that is just being mapped can be missed); after ten the form is unloaded here, so that Run
    // ends all the same and the test fails.
    QTimer again;
    QObject::connect(&again, &QTimer::timeout, [window] { RequestClose(window); });
    // The first request goes out as soon as Run turns the event loop, since the repeating timer
    // first fires after two seconds.
    QTimer::singleShot(0, [window] { RequestClose(window); });
    again.start(2000);
    bool lost = false;
    QTimer::singleShot(10000, [&] {
        lost = form->IsLoaded();
        form->Unload();
    });
    EXPECT_EQ(toolkit.Run(), 0);
    // Run returns 0 whether the request or the time limit ended it; this flag tells the two apart.
    EXPECT_FALSE(lost);
    EXPECT_FALSE(form->IsLoaded());
    // Once unloaded, a form can no longer be found by its old window handle.
    EXPECT_EQ(toolkit.FindByHandle(static_cast<std::int32_t>(window)), nullptr);
}

TEST_F(QtFormsTest, run_returns_zero_when_the_last_form_is_unloaded) {
    auto first = Load();
    auto second = Load(kOther);
    first->Show(false);
    second->Show(false);
    // The form is unloaded from within its own button's click handler, so the unload has to work
    // while that click is still being handled.
    second->button("Command1").OnClick([&] { second->Unload(); });
    QTimer::singleShot(0, [&] { first->Unload(); });
    // By 50 ms the first form is gone and one is left, so Run has to have gone on past the first
    // unload. The click then removes the last form and ends it.
    QTimer::singleShot(50, [&] { EXPECT_EQ(toolkit.LoadedCount(), 1); second->button("Command1").SetValue(true); });
    EXPECT_EQ(toolkit.Run(), 0);
    EXPECT_EQ(toolkit.LoadedCount(), 0);
}

}  // namespace
}  // namespace forms::qt
