// The label's widget: draws its text as the style draws a label's, and marks only what a new text
// changes for repainting.
#include "forms/qt/label_view.h"

#include <QAccessible>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <utility>

namespace forms::qt {

LabelView::LabelView(QWidget* parent) : QFrame(parent) {}

void LabelView::setText(const QString& text) {
    if (text == text_) return;
    QRect changed = Extent(text_).united(Extent(text));
    // Left-aligned, what the two texts begin with lies where it lay and stays as it is: one
    // character short of it, since a character may be shaped by the one after it.
    if ((alignment_ & Qt::AlignHorizontal_Mask) == Qt::AlignLeft && !text_.isEmpty() && !text.isEmpty()) {
        qsizetype same = 0;
        while (same < text.size() && same < text_.size() && text[same] == text_[same]) ++same;
        if (same > 1) {
            const int kept = fontMetrics().horizontalAdvance(text.left(same - 1));
            changed.setLeft(std::max(changed.left(), TextArea().left() + kept - 2));
        }
    }
    const QString before = std::exchange(text_, text);
    if (!changed.isEmpty()) update(changed);
    updateGeometry();
    // The name and the text are the text shown: a reader following the window hears the new one.
    if (!QAccessible::isActive()) return;
    QAccessibleEvent name(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&name);
    QAccessibleTextUpdateEvent shown(this, 0, before, text_);
    QAccessible::updateAccessibility(&shown);
}

void LabelView::setDescription(const QString& description) {
    if (description == description_) return;
    description_ = description;
    if (!QAccessible::isActive()) return;
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

void LabelView::setAlignment(Qt::Alignment alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    update();
}

QRect LabelView::TextArea() const {
    QRect area = contentsRect();
    if (frameWidth() > 0) {
        // A pixel down as well: the accent of a capital reaches the top of the font's ascent.
        const int indent = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
        area.adjust(indent, 1, -indent, 0);
    }
    return area;
}

QRect LabelView::Extent(const QString& text) const {
    if (text.isEmpty()) return {};
    const QRect area = TextArea();
    const QRect drawn = style()->itemTextRect(fontMetrics(), area, static_cast<int>(alignment_), isEnabled(), text);
    // Antialiased edges and overhanging glyphs reach a pixel or two beyond the advance.
    return drawn.adjusted(-2, -1, 2, 1).intersected(contentsRect());
}

QSize LabelView::sizeHint() const {
    const QSize text = fontMetrics().size(0, text_);
    const int frame = 2 * frameWidth();
    const int indent = frameWidth() > 0 ? fontMetrics().horizontalAdvance(QLatin1Char('x')) : 0;
    return {text.width() + frame + indent, text.height() + frame + (frameWidth() > 0 ? 1 : 0)};
}

void LabelView::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (text_.isEmpty()) return;
    QPainter painter(this);
    painter.setClipRect(contentsRect());
    style()->drawItemText(&painter, TextArea(), static_cast<int>(alignment_), palette(), isEnabled(), text_,
                          foregroundRole());
}

}  // namespace forms::qt
