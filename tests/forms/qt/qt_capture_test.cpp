// The pointer capture on a real X server: XTest moves and clicks outside and over the window.
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "forms/qt/qt_form.h"
#include "forms/qt/qt_input_source.h"
#include "forms/qt/qt_toolkit.h"
#include "helper/waiting.h"

namespace forms::qt {
namespace {

// Checks that a form holding the pointer capture hears moves and releases from outside its window,
// while a release over a label with its own handler still goes to that label. The fixture shows a
// form at the screen's corner, and its handlers record counts and positions. The tests drive the X
// pointer with xdotool, then run the Qt event loop until the expected count or position turns up.
// Positions are read inside the handlers, because MessagePos is empty once no pointer event is
// being handled.
constexpr Colour kGreen = 0x0000FF00;  // 0x00BBGGRR

constexpr std::array<ControlLayout, 2> kControls{{
    {.name = "Label7", .kind = Kind::Label, .text = "Hier klicken", .left = 0, .top = 600, .width = 4000,
     .height = 600, .back = kGreen},
    {.name = "Label1", .kind = Kind::Label, .text = "ohne Ereignis", .left = 0, .top = 0, .width = 4000,
     .height = 300},
}};
constexpr FormLayout kLayout{.name = "Form1", .caption = "Fang", .insideWidth = 4000, .insideHeight = 1500,
                             .controls = kControls};

// Moves the pointer (and clicks) through XTest, as a user would.
void Pointer(int x, int y, bool click) {
    std::string command = "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y);
    if (click) command += " click 1";
    ASSERT_EQ(fensterlot::testing::RunShell(command), 0) << command;
}

class QtCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        form->Move(0, 0);
        form->Show(false);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
        form->OnMouseMove([this](const MouseArgs&) { moves.push_back(input.MessagePos()); });
        form->OnMouseUp([this](const MouseArgs&) { ++formUps; });
        form->label("Label7").OnMouseUp([this](const MouseArgs&) {
            ++labelUps;
            labelPos = input.MessagePos();
        });
    }
    // A point of a control in screen device pixels, as XTest and the event positions count.
    QPoint OnScreen(const char* control, QPoint at) const {
        // mapToGlobal counts in logical pixels; at a ratio of 2 the logical point (20, 50) is
        // device point (40, 100).
        const qreal ratio = form->Widget()->devicePixelRatioF();
        const QPoint logical = form->ControlWidget(control)->mapToGlobal(at);
        return {qRound(logical.x() * ratio), qRound(logical.y() * ratio)};
    }
    bool MovedTo(int x, int y) const {
        for (const auto& pos : moves)
            if (pos == winops::MakePointValue(x, y)) return true;
        return false;
    }

    QtToolkit toolkit;
    QtInputSource input{toolkit};
    // Takes the form over from the toolkit's base-class pointer. Being declared after toolkit and
    // input, it is destroyed before them.
    std::unique_ptr<QtForm> form{static_cast<QtForm*>(toolkit.Load(kLayout).release())};
    std::vector<std::optional<std::uint32_t>> moves;
    std::optional<std::uint32_t> labelPos;
    int formUps = 0;
    int labelUps = 0;
};

TEST_F(QtCaptureTest, captured_form_gets_moves_and_releases_from_anywhere) {
    ASSERT_TRUE(input.Capture(form->WindowHandle()));
    // Well outside the form, which is about 267 x 100 pixels at 96 dpi, so only the capture can
    // bring this move to it.
    Pointer(900, 700, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return MovedTo(900, 700); }, 5000));
    EXPECT_FALSE(input.MessagePos().has_value());  // outside a pointer event

    Pointer(1000, 800, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return formUps == 1; }, 5000));
    EXPECT_EQ(labelUps, 0);

    // A release over the label with a handler is the label's; one over the other label is the form's.
    const QPoint overLabel = OnScreen("Label7", QPoint(20, 10));
    Pointer(overLabel.x(), overLabel.y(), true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return labelUps == 1; }, 5000));
    EXPECT_EQ(formUps, 1);
    EXPECT_EQ(labelPos, winops::MakePointValue(overLabel.x(), overLabel.y()));

    const QPoint overOther = OnScreen("Label1", QPoint(20, 5));
    Pointer(overOther.x(), overOther.y(), true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return formUps == 2; }, 5000));
    EXPECT_EQ(labelUps, 1);

    input.Release();
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    // Drops the positions gathered under the capture, so that a match below could only come from
    // the move that follows.
    moves.clear();
    Pointer(1100, 900, true);
    // An event that must not come cannot be waited for, so the loop runs for a fixed time before
    // the counts are checked.
    QTest::qWait(300);
    EXPECT_FALSE(MovedTo(1100, 900));
    EXPECT_EQ(formUps, 2);
}

TEST_F(QtCaptureTest, release_over_label_without_capture_is_the_labels) {
    const QPoint overLabel = OnScreen("Label7", QPoint(30, 10));
    Pointer(overLabel.x(), overLabel.y(), true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return labelUps == 1; }, 5000));
    EXPECT_EQ(formUps, 0);
}

TEST_F(QtCaptureTest, capture_of_a_window_that_is_not_a_form_fails) {
    EXPECT_FALSE(input.Capture(0));
    EXPECT_FALSE(input.Capture(form->WindowHandle() + 12345));
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    // Unloading comes last, as the checks above need the live form's handle. If no widget is left,
    // 1 stands in as the handle.
    form->Unload();
    EXPECT_FALSE(input.Capture(static_cast<winops::Hwnd>(form->Widget() ? form->Widget()->winId() : 1)));
}

}  // namespace
}  // namespace forms::qt
