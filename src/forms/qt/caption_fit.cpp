// The size of a form's font: small enough that every caption fits its control with room to spare.
#include "forms/qt/caption_fit.h"

#include <QFont>
#include <QFontMetrics>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include <algorithm>

#include "forms/qt/label_view.h"

namespace forms::qt {
namespace {

constexpr qreal kStepPoints = 0.5;
constexpr qreal kSmallestPoints = 6;

// Whether `text` drawn in `metrics` fits `room` with kCaptionSpare pixels left over either way.
bool Fits(const QFontMetrics& metrics, const QString& text, const QRect& room) {
    if (text.isEmpty()) return true;
    // Overhanging glyphs reach beyond the advance, and the advance beyond some glyphs.
    const int width = std::max(metrics.horizontalAdvance(text), metrics.boundingRect(text).width());
    return width + kCaptionSpare <= room.width() && metrics.height() + kCaptionSpare <= room.height();
}

// Where the style puts a button's caption: inside its bevel and the margins around the text.
QRect ButtonTextRoom(const QPushButton& button) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    if (button.isDefault()) option.features |= QStyleOptionButton::DefaultButton;
    return button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
}

bool CaptionsFit(const QWidget& form) {
    // (dynamic_cast: the label's widget has no meta-object of its own to tell it from other frames.)
    for (const QObject* child : form.children()) {
        if (const auto* label = dynamic_cast<const LabelView*>(child)) {
            if (!Fits(label->fontMetrics(), label->text(), label->TextArea())) return false;
        } else if (const auto* button = dynamic_cast<const QPushButton*>(child)) {
            if (!Fits(button->fontMetrics(), button->text(), ButtonTextRoom(*button))) return false;
        }
    }
    return true;
}

}  // namespace

void FitCaptionFont(QWidget& form) {
    QFont font = form.font();
    for (qreal points = font.pointSizeF(); points - kStepPoints >= kSmallestPoints && !CaptionsFit(form);) {
        points -= kStepPoints;
        font.setPointSizeF(points);
        form.setFont(font);
    }
}

}  // namespace forms::qt
