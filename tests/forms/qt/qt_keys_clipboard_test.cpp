// A form's key-down on Qt, before the control with the focus, and the clipboard as other clients read it.
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "forms/qt/qt_form.h"
#include "forms/qt/qt_toolkit.h"
#include "helper/qt_on_x.h"
#include "helper/served_program.h"
#include "helper/x_keyboard.h"

namespace forms::qt {
namespace {

// Drives a form holding an outline, a default button and a label with key presses, and checks what
// the form's key-down handler sees before the focused control acts. The fixture lets a test begin
// only once the window is active and list1 has the focus with item 0 selected. Two tests send keys
// through QTest to the form's window; the third presses them on the X server through display, then
// has a separate program read the clipboard back.
constexpr std::array<ControlLayout, 3> kControls{{
    {.name = "list1", .kind = Kind::Outline, .text = "", .left = 150, .top = 90, .width = 3000, .height = 1500,
     .tabIndex = 0},
    {.name = "Command2", .kind = Kind::CommandButton, .text = "Schließen", .left = 150, .top = 1700, .width = 1440,
     .height = 420, .isDefault = true, .tabIndex = 1},
    {.name = "Label1", .kind = Kind::Label, .text = "Fenster", .left = 1700, .top = 1700, .width = 1200,
     .height = 315},
}};
constexpr FormLayout kLayout{.name = "Form2", .caption = "Tasten", .insideWidth = 3300, .insideHeight = 2200,
                             .controls = kControls};

class QtKeyDownTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Load returns an owning pointer to the base form; release and the downcast hand that
        // ownership to form, so the tests can reach Widget and ControlWidget.
        form.reset(static_cast<QtForm*>(toolkit.Load(kLayout).release()));
        Outline& list1 = form->outline("list1");
        for (const char* item : {"eins", "zwei", "drei"}) list1.AddItem(item);
        list1.SetListIndex(0);
        form->Show(false);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
        // Qt reports a focus widget only for the active window, so the focus check below has to
        // wait for activation.
        form->Widget()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form->Widget()));
        ASSERT_EQ(QApplication::focusWidget(), form->ControlWidget("list1"));
    }

    fensterlot::testing::Display display;  // the user's hands
    // Declared before form, so it is destroyed after the form it loaded.
    QtToolkit toolkit;
    std::unique_ptr<QtForm> form;
};

struct Seen {
    int keyCode;
    int shift;
    int selected;  // the outline's selection when the form had the key
    friend bool operator==(const Seen&, const Seen&) = default;
};

TEST_F(QtKeyDownTest, the_form_has_each_key_before_the_outline_and_a_key_it_sets_to_0_goes_no_further) {
    std::vector<Seen> seen;
    bool keepDown = false;
    form->OnKeyDown([&](KeyArgs& key) {
        // Key-downs of the modifiers themselves are left out, so that a chord such as Ctrl+Shift+C
        // adds one entry to seen.
        const bool modifier = key.keyCode == 16 || key.keyCode == 17 || key.keyCode == 18;
        if (!modifier) seen.push_back({key.keyCode, key.shift, form->outline("list1").ListIndex()});
        // Recording comes first, so a key that is withheld here still appears in seen.
        if (keepDown && key.keyCode == 40) key.keyCode = 0;
    });
    // Keys go to the window and not to a widget, so they take the route by focus that the form has
    // to step into.
    QWindow* window = form->Widget()->windowHandle();
    QTest::keyClick(window, Qt::Key_Down);
    EXPECT_EQ(form->outline("list1").ListIndex(), 1);  // the outline had it after the form
    keepDown = true;
    QTest::keyClick(window, Qt::Key_Down);
    EXPECT_EQ(form->outline("list1").ListIndex(), 1);  // kept from it
    QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(window, Qt::Key_F5);
    // The third number is the selection before the outline acts: the first Down records 0 and then
    // moves to 1, the second records 1 and is withheld, so the rest record 1 too.
    EXPECT_EQ(seen, (std::vector<Seen>{{40, 0, 0},
                                       {40, 0, 1},
                                       {'C', KeyArgs::kCtrlKey, 1},
                                       {'C', KeyArgs::kCtrlKey | KeyArgs::kShiftKey, 1},
                                       {116, 0, 1}}));
}

TEST_F(QtKeyDownTest, with_the_focus_on_a_button_the_form_has_the_key_first_and_the_button_after_it) {
    form->ControlWidget("Command2")->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), form->ControlWidget("Command2"));
    std::vector<int> order;
    form->OnKeyDown([&](KeyArgs& key) { order.push_back(key.keyCode); });
    // -1 is no key code, so it marks the click among the recorded keys.
    form->button("Command2").OnClick([&] { order.push_back(-1); });
    QTest::keyClick(form->Widget()->windowHandle(), Qt::Key_Return);
    EXPECT_EQ(order, (std::vector<int>{13, -1}));
}

TEST_F(QtKeyDownTest, ctrl_c_on_the_keyboard_puts_a_text_on_the_clipboard_that_another_client_reads) {
    const std::string text = "Fenster „ä“ <b>fett</b>\n  Kind\tzwei\n";
    int copies = 0;
    form->OnKeyDown([&](KeyArgs& key) {
        if (key.keyCode != 'C' || key.shift != KeyArgs::kCtrlKey) return;
        key.keyCode = 0;
        // The first press puts "zuerst" on the clipboard and the second puts text, so reading text
        // back also proves that a later copy replaces an earlier one.
        toolkit.clipboard().SetText(copies++ == 0 ? "zuerst" : text);
    });
    for (int press = 0; press < 2; ++press) {
        ASSERT_TRUE(fensterlot::testing::PressChord(display.Connection(), {fensterlot::testing::kControlL,
                                                                           fensterlot::testing::kLetterC}));
        // The key arrives by way of the X server, after PressChord has returned; waiting for each
        // copy keeps the two presses apart.
        ASSERT_TRUE(fensterlot::testing::WaitUntil([&] { return copies == press + 1; })) << "no Ctrl+C arrived";
    }
    // An X selection is handed over by its owner on request, so this process must go on answering
    // while the reading program runs.
    const auto pasted = fensterlot::testing::RunWhileServing(FENSTERLOT_SELECTION, {});
    ASSERT_TRUE(pasted) << "fensterlot-selection did not end";
    EXPECT_EQ(pasted->exitCode, 0) << pasted->err;
    EXPECT_EQ(pasted->out, text);
}

}  // namespace
}  // namespace forms::qt
