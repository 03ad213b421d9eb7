// A label's tooltip on Qt: the whole text as plain text, blanks kept, markup and control characters shown as written.
#include <QApplication>
#include <QEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "forms/qt/qt_form.h"
#include "forms/qt/qt_toolkit.h"

namespace forms::qt {
namespace {

// Sets tooltip texts on a label and checks what a user would read, both in the string stored on
// the widget and in the tip Qt pops up. Either string may be markup, so comparisons go through
// Read, which reduces it to the visible text. The fixture shows the form and keeps the label's
// widget; the parametrised tests run one text each, and the plain ones cover clearing a tooltip
// and repainting.
constexpr std::array<ControlLayout, 1> kControls{{
    {.name = "Label8", .kind = Kind::Label, .text = "", .left = 300, .top = 300, .width = 2000, .height = 315,
     .border = true},
}};
constexpr FormLayout kLayout{.name = "Form1", .caption = "Tooltips", .insideWidth = 3000, .insideHeight = 1200,
                             .controls = kControls};

// What a user reads in a tooltip of this text: Qt takes it for markup where Qt::mightBeRichText says so.
QString Read(const QString& tip) {
    if (!Qt::mightBeRichText(tip)) return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

// The tooltip label Qt shows now, if any.
const QLabel* ShownTip() {
    // Qt makes the tip as a top-level widget of its own, so it is found by object name; one that
    // exists but is hidden does not count.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("qtooltip_label") && widget->isVisible())
            return qobject_cast<const QLabel*>(widget);
    return nullptr;
}

// Counts the paints of a widget.
class PaintCounter final : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        // False passes the event on, so the widget still paints as usual while being counted.
        return false;
    }
};

class QtToolTipTest : public ::testing::Test {
protected:
    void SetUp() override {
        form.reset(static_cast<QtForm*>(toolkit.Load(kLayout).release()));
        form->Show(false);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
        widget = form->ControlWidget("Label8");
        ASSERT_NE(widget, nullptr);
    }
    // The tip belongs to the application and not to the form, so one left open could be taken by
    // the next test for its own.
    void TearDown() override { QToolTip::hideText(); }

    QtToolkit toolkit;
    std::unique_ptr<QtForm> form;
    // Owned by form, and valid just as long as it.
    QWidget* widget = nullptr;
};

struct TipCase {
    const char* name;
    std::string text;
    QString read;  // what the user reads
};

class QtToolTipText : public QtToolTipTest, public ::testing::WithParamInterface<TipCase> {};

TEST_P(QtToolTipText, shows_the_text_as_plain_text_and_the_label_keeps_its_own) {
    // The caption differs from the tooltips, so a mix-up of the two would show.
    form->label("Label8").SetText("Fenster");
    form->label("Label8").SetToolTipText(GetParam().text);
    // The getter returns the text as it was set, even where the widget holds an escaped form: an
    // escape character comes back as itself, though the user reads \e.
    EXPECT_EQ(form->label("Label8").ToolTipText(), GetParam().text);
    EXPECT_EQ(form->label("Label8").Text(), "Fenster");
    EXPECT_EQ(Read(widget->toolTip()), GetParam().read) << widget->toolTip().toStdString();

    // The tooltip as Qt shows it when the pointer rests on the label.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), widget->mapToGlobal(QPoint(5, 5)));
    // Sending the event directly spares moving the pointer and waiting for the hover delay.
    QApplication::sendEvent(widget, &help);
    const QLabel* tip = nullptr;
    // The condition also stores the tip it finds, which the check below then reads.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (tip = ShownTip()) != nullptr; }, 5000)) << "no tooltip shown";
    EXPECT_EQ(Read(tip->text()), GetParam().read);
}

// Control characters are expected as visible escapes, so a carriage return reads as a backslash
// and an r, while a leading blank and runs of blanks must survive.
INSTANTIATE_TEST_SUITE_P(
    Texts, QtToolTipText,
    ::testing::Values(TipCase{"markup", "Testfenster <b>fett</b> &amp; <i>", "Testfenster <b>fett</b> &amp; <i>"},
                      TipCase{"blanks_kept", " 10485784 (0xa00018)", " 10485784 (0xa00018)"},
                      TipCase{"runs_of_blanks", "a   b", "a   b"},
                      TipCase{"control_characters", "a\r\nb\x1b[31m\t", "a\\r\\nb\\e[31m\\t"},
                      TipCase{"umlauts", "Schließen „ä“", QString::fromUtf8("Schließen „ä“")},
                      TipCase{"long", std::string(254, 'x'), QString(254, QLatin1Char('x'))}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QtToolTipTest, an_empty_text_gives_no_tooltip) {
    // A text is set first, so the empty one has something to clear.
    form->label("Label8").SetToolTipText("zuerst");
    EXPECT_FALSE(widget->toolTip().isEmpty());
    form->label("Label8").SetToolTipText("");
    EXPECT_TRUE(widget->toolTip().isEmpty());
    EXPECT_EQ(form->label("Label8").ToolTipText(), "");
}

TEST_F(QtToolTipTest, a_new_tooltip_paints_nothing) {
    // Lets the paints from showing the form pass before counting starts.
    QTest::qWait(100);
    PaintCounter counter;
    widget->installEventFilter(&counter);
    for (int i = 0; i < 20; ++i) form->label("Label8").SetToolTipText("Fenster " + std::to_string(i));
    // Paints are queued, so one caused by the loop would arrive only while events are processed
    // here.
    QTest::qWait(200);
    widget->removeEventFilter(&counter);
    EXPECT_EQ(counter.paints, 0);
    // Shows that the calls took effect, so the count of 0 does not come from ignored texts.
    EXPECT_EQ(Read(widget->toolTip()), QString("Fenster 19"));
}

}  // namespace
}  // namespace forms::qt
