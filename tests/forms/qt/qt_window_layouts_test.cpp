// The program's three windows built by the Qt forms from their stored layouts, on a real X server:
// the window manager is told that their size is fixed, and every caption fits its control.
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QWidget>
#include <xcb/xcb.h>
#include <xcb/xcb_icccm.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "forms/qt/label_view.h"
#include "forms/qt/qt_form.h"
#include "forms/qt/qt_toolkit.h"
#include "helper/program_layouts.h"
#include "helper/qt_on_x.h"
#include "helper/x_test_support.h"

namespace forms::qt {
namespace {

using fensterlot::testing::Display;
using fensterlot::testing::kProgramWindows;
using fensterlot::testing::ProgramWindow;
using fensterlot::testing::ScreenPixels;

bool Managed() {
    const char* wm = std::getenv("FENSTERLOT_TEST_WM");
    return wm != nullptr && *wm != '\0';
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
                                        nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// The atoms of an ATOM-typed property; empty while it is not set.
std::vector<xcb_atom_t> AtomList(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
    auto* reply = xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, XCB_ATOM_ATOM, 0, 1024), nullptr);
    std::vector<xcb_atom_t> atoms;
    if (reply && reply->format == 32) {
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        atoms.assign(values, values + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return atoms;
}

// A widget's rectangle on the screen in device pixels, as the server counts.
fensterlot::testing::ScreenRect OnScreen(const QWidget& widget) {
    const qreal ratio = widget.devicePixelRatioF();
    const QPoint origin = widget.mapToGlobal(QPoint(0, 0));
    return {qRound(origin.x() * ratio), qRound(origin.y() * ratio), qRound(widget.width() * ratio),
            qRound(widget.height() * ratio)};
}

// Where a label or a button draws its caption.
QRect TextRoom(const QWidget& widget) {
    if (const auto* label = dynamic_cast<const LabelView*>(&widget)) return label->TextArea();
    const auto& button = dynamic_cast<const QPushButton&>(widget);
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    return button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
}

class QtWindowLayoutsTest : public ::testing::TestWithParam<ProgramWindow> {
protected:
    QtToolkit toolkit{nullptr, fensterlot::testing::RoundTripOnQtConnection};
    Display display;

    std::unique_ptr<QtForm> LoadAndShow() {
        auto loaded = toolkit.Load(GetParam().layout());
        std::unique_ptr<QtForm> form(static_cast<QtForm*>(loaded.release()));
        form->Show(false);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
        if (Managed()) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !form->Frame().isNull(); }, 10000));
        }
        return form;
    }
};

TEST_P(QtWindowLayoutsTest, window_manager_is_told_the_size_is_fixed_and_offers_no_maximise_a_dialog_no_minimise) {
    auto form = LoadAndShow();
    ASSERT_TRUE(display.Ok());
    xcb_connection_t* c = display.Connection();
    const auto window = static_cast<xcb_window_t>(form->WindowHandle());

    xcb_size_hints_t hints{};
    ASSERT_TRUE(xcb_icccm_get_wm_normal_hints_reply(c, xcb_icccm_get_wm_normal_hints(c, window), &hints, nullptr));
    ASSERT_TRUE(hints.flags & XCB_ICCCM_SIZE_HINT_P_MIN_SIZE);
    ASSERT_TRUE(hints.flags & XCB_ICCCM_SIZE_HINT_P_MAX_SIZE);
    auto* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    ASSERT_NE(geometry, nullptr);
    const int width = geometry->width, height = geometry->height;
    std::free(geometry);
    EXPECT_EQ(hints.min_width, width);
    EXPECT_EQ(hints.max_width, width);
    EXPECT_EQ(hints.min_height, height);
    EXPECT_EQ(hints.max_height, height);
    // The layout's inside size, in the server's pixels.
    const qreal ratio = form->Widget()->devicePixelRatioF();
    EXPECT_EQ(width, qRound(toolkit.ToPixels(GetParam().layout().insideWidth) * ratio));
    EXPECT_EQ(height, qRound(toolkit.ToPixels(GetParam().layout().insideHeight) * ratio));
    // The About window's frame is a dialog's, whose functions are moving and closing, not
    // minimising or maximising (Motif's hints; a manager may offer them all the same, as openbox
    // does).
    const bool dialog = GetParam().layout().frame == Frame::Dialog;
    const std::vector<xcb_atom_t> types = AtomList(c, window, Atom(c, "_NET_WM_WINDOW_TYPE"));
    EXPECT_EQ(std::find(types.begin(), types.end(), Atom(c, "_NET_WM_WINDOW_TYPE_DIALOG")) != types.end(), dialog);
    if (dialog) {
        const xcb_atom_t motif = Atom(c, "_MOTIF_WM_HINTS");
        const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(c, xcb_get_property(c, 0, window, motif, motif, 0, 5), nullptr), &std::free);
        ASSERT_NE(reply, nullptr);
        ASSERT_EQ(xcb_get_property_value_length(reply.get()), 20) << "no Motif hints";
        const auto* hints = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        constexpr std::uint32_t kFunctions = 1, kMove = 4, kMinimise = 8, kMaximise = 16, kClose = 32;
        EXPECT_TRUE(hints[0] & kFunctions);
        EXPECT_EQ(hints[1] & (kMove | kMinimise | kMaximise | kClose), kMove | kClose);
    }

    if (!Managed()) return;
    const xcb_atom_t allowed = Atom(c, "_NET_WM_ALLOWED_ACTIONS");
    const xcb_atom_t move = Atom(c, "_NET_WM_ACTION_MOVE");
    std::vector<xcb_atom_t> actions;
    // The manager sets the list once it has taken the window on; moving is always offered.
    ASSERT_TRUE(fensterlot::testing::WaitUntil([&] {
        actions = AtomList(c, window, allowed);
        return std::find(actions.begin(), actions.end(), move) != actions.end();
    }));
    for (const char* action : {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT",
                               "_NET_WM_ACTION_RESIZE"})
        EXPECT_EQ(std::find(actions.begin(), actions.end(), Atom(c, action)), actions.end()) << action << " offered";
    EXPECT_NE(std::find(actions.begin(), actions.end(), Atom(c, "_NET_WM_ACTION_CLOSE")), actions.end());
}

TEST_P(QtWindowLayoutsTest, every_caption_fits_its_control_with_two_pixels_to_spare) {
    auto form = LoadAndShow();
    ASSERT_TRUE(display.Ok());
    fensterlot::testing::Settle(100);
    int drawn = 0;
    for (const ControlLayout& control : GetParam().layout().controls) {
        if ((control.kind != Kind::Label && control.kind != Kind::CommandButton) || control.text.empty()) continue;
        const QWidget* widget = form->ControlWidget(control.name);
        ASSERT_NE(widget, nullptr) << control.name;
        // In the control's font, within the room it gives its text: a label inside its border and
        // indents, a button inside its bevel.
        const QString text = QString::fromUtf8(control.text.data(), static_cast<qsizetype>(control.text.size()));
        const QFontMetrics metrics(widget->font());
        const QRect room = TextRoom(*widget);
        EXPECT_LE(metrics.horizontalAdvance(text) + 2, room.width()) << control.name;
        EXPECT_LE(metrics.height() + 2, room.height()) << control.name;
        if (!control.visible) continue;

        // The caption's pixels: where the control as drawn differs from the control drawn without it.
        const auto rect = OnScreen(*widget);
        form->Refresh();
        const ScreenPixels with = ScreenPixels::Grab(display.Connection(), rect.x, rect.y, rect.width, rect.height);
        if (control.kind == Kind::Label)
            form->label(control.name).SetText("");
        else
            form->button(control.name).SetText("");
        form->Refresh();
        const ScreenPixels without = ScreenPixels::Grab(display.Connection(), rect.x, rect.y, rect.width, rect.height);
        const std::vector<ScreenPixels::Point> text_pixels = with.DifferencesFrom(without);
        ASSERT_FALSE(text_pixels.empty()) << control.name << ": no caption drawn";
        ++drawn;
        int left = rect.width, top = rect.height, right = 0, bottom = 0;
        for (const auto& p : text_pixels) {
            left = std::min(left, p.x - rect.x);
            top = std::min(top, p.y - rect.y);
            right = std::max(right, p.x - rect.x);
            bottom = std::max(bottom, p.y - rect.y);
        }
        // Two pixels free between the caption and the control's border (where it has one) or edge,
        // pixels of the layout: twice as many of the server's at 192 dpi.
        const qreal ratio = widget->devicePixelRatioF();
        const int border = control.kind == Kind::Label && control.border ? qRound(ratio) : 0;
        const int margin = border + qRound(2 * ratio);
        EXPECT_GE(left, margin) << control.name;
        EXPECT_GE(top, margin) << control.name;
        EXPECT_LE(right, rect.width - 1 - margin) << control.name;
        EXPECT_LE(bottom, rect.height - 1 - margin) << control.name;
    }
    EXPECT_GT(drawn, 0);
}

INSTANTIATE_TEST_SUITE_P(Windows, QtWindowLayoutsTest, ::testing::ValuesIn(kProgramWindows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace forms::qt
