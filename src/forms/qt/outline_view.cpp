// The outline's widget: draws the rows in sight and moves the selection and expansion by key and mouse.
#include "forms/qt/outline_view.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <utility>

#include "forms/outline_metrics.h"
#include "forms/qt/accessible_widgets.h"
#include "forms/qt/qt_controls.h"

namespace forms::qt {

using namespace outline_metrics;

// Draws and navigates the list held in the shared OutlineItems. Vertical scroll values count rows
// and horizontal ones pixels, and hit testing and painting both convert through them. Changes from
// outside go through ItemsChanged, which queues one LayOut; the key and mouse press handlers run a
// pending one first, so that rows and scroll ranges agree. Keys move the selection through
// SelectRow, and expansion goes through SetExpanded, which lays out at once.
OutlineView::OutlineView(std::shared_ptr<OutlineItems> items, QWidget* parent)
    : QAbstractScrollArea(parent), items_(std::move(items)) {
    setFocusPolicy(Qt::StrongFocus);
    setBackgroundRole(QPalette::Base);
    viewport()->setBackgroundRole(QPalette::Base);
    verticalScrollBar()->setSingleStep(1);
}

const std::shared_ptr<OutlineItems>& OutlineView::Items() const { return items_; }

void OutlineView::SetPictures(Pictures pictures) {
    pictures_ = std::move(pictures);
    viewport()->update();
}

void OutlineView::ItemsChanged() {
    viewport()->update();
    if (layoutPosted_) return;
    // LayOut clears this flag. If a key or click has laid out early, the queued call still runs
    // and merely repeats the work.
    layoutPosted_ = true;
    // Once for any number of changes, when the event loop next runs, or before a key or click.
    QMetaObject::invokeMethod(this, [this] { LayOut(); }, Qt::QueuedConnection);
}

void OutlineView::SelectionChanged() {
    // Only noted here: the scrolling waits for LayOut, since a scroll bar clamps its value to its
    // range, which may still be that of the old rows.
    followSelection_ = isVisible();
    ItemsChanged();
}

int OutlineView::RowHeight() const { return std::max(kPicture, fontMetrics().height()) + 2; }

int OutlineView::ItemAt(QPoint point) const {
    // Division rounds towards zero, so a point just above the viewport would otherwise count as
    // the first row. With rows of 20 pixels and the bar at 5, y = 45 gives row 7.
    if (point.y() < 0) return -1;
    const int row = verticalScrollBar()->value() + point.y() / RowHeight();
    return row < items_->ShownCount() ? items_->ShownItem(row) : -1;
}

QRect OutlineView::RowRect(int item) const {
    const int row = items_->RowOf(item);
    // An item without a row gets an empty rectangle; one merely scrolled out of sight gets a
    // rectangle outside the viewport, with a negative top if it lies above.
    if (row < 0) return {};
    return {0, (row - verticalScrollBar()->value()) * RowHeight(), viewport()->width(), RowHeight()};
}

// Whole rows only, but at least one, so that paging and ScrollTo still work in a viewport lower
// than a row.
int OutlineView::PageRows() const { return std::max(1, viewport()->height() / RowHeight()); }

int OutlineView::IndentOf(int item) const {
    return kMargin + (items_->Depth(item) - items_->SmallestDepth()) * kIndent;
}

void OutlineView::LayOut() {
    layoutPosted_ = false;
    const int rows = items_->ShownCount();
    QScrollBar& vertical = *verticalScrollBar();
    // The last value puts the final row at the bottom: 30 rows at 10 a page give 0 to 20.
    vertical.setRange(0, std::max(0, rows - PageRows()));
    vertical.setPageStep(PageRows());
    // Wide enough for the deepest item and the longest text, measured by its bytes.
    const long long depths = items_->LargestDepth() - items_->SmallestDepth();
    // Summed in 64 bits, as a deep list or long text could overflow an int; the cap below brings
    // it back into a scroll bar's range.
    const long long width = kMargin + depths * kIndent + 2 * kSlot + 2 * kTextGap +
                            static_cast<long long>(items_->LongestText()) * fontMetrics().averageCharWidth();
    QScrollBar& horizontal = *horizontalScrollBar();
    horizontal.setRange(0, static_cast<int>(std::clamp<long long>(width - viewport()->width(), 0, 1 << 30)));
    horizontal.setPageStep(viewport()->width());
    horizontal.setSingleStep(kIndent);
    if (followSelection_ && items_->Contains(items_->Selected())) ScrollTo(items_->Selected());
    followSelection_ = false;
    AnnounceOutlineRows(*this);
    AnnounceSelection();
}

void OutlineView::EnsureLaidOut() {
    if (layoutPosted_) LayOut();
}

void OutlineView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().base());
    const int height = RowHeight();
    const int rows = items_->ShownCount();
    const int left = -horizontalScrollBar()->value();
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    const QFontMetrics metrics = fontMetrics();
    const int pictureTop = (height - kPicture) / 2;
    // Starts at the first row in sight and ends at the viewport's bottom edge, so the cost depends
    // on the height, not on the length of the list.
    for (int row = verticalScrollBar()->value(), y = 0; row < rows && y < viewport()->height(); ++row, y += height) {
        const int item = items_->ShownItem(row);
        const int x = left + IndentOf(item);
        const bool parent = items_->HasSubItems(item);
        const bool open = parent && items_->Expanded(item);
        if (parent) painter.drawPixmap(x, y + pictureTop, open ? pictures_.minus : pictures_.plus);
        // The picture keeps its slot even where no box is drawn, so leaves line up with parents of
        // the same depth.
        painter.drawPixmap(x + kSlot, y + pictureTop, !parent ? pictures_.leaf : open ? pictures_.open : pictures_.closed);
        const QString text = ShownText(items_->Text(item));
        const QRect textRect(x + 2 * kSlot, y, metrics.horizontalAdvance(text) + 2 * kTextGap, height);
        if (item == items_->Selected()) {
            painter.fillRect(textRect, palette().brush(group, QPalette::Highlight));
            painter.setPen(palette().color(group, QPalette::HighlightedText));
        } else {
            painter.setPen(palette().color(group, QPalette::Text));
        }
        painter.drawText(textRect.adjusted(kTextGap, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    }
}

void OutlineView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    LayOut();
}

void OutlineView::keyPressEvent(QKeyEvent* event) {
    EnsureLaidOut();
    const int rows = items_->ShownCount();
    const int item = items_->Selected();
    // Row -1 stands for no usable selection; Down then lands on row 0 by the same sum as
    // elsewhere, while Up and PageDown treat it apart.
    const int row = items_->Contains(item) ? items_->RowOf(item) : -1;
    const bool parent = row >= 0 && items_->HasSubItems(item);
    // One row less than a page, so that a row of the old page stays in sight: 10 rows move by 9.
    const int page = std::max(1, PageRows() - 1);
    switch (event->key()) {
        case Qt::Key_Up: SelectRow(row < 0 ? 0 : row - 1); break;
        case Qt::Key_Down: SelectRow(row + 1); break;
        case Qt::Key_Home: SelectRow(0); break;
        case Qt::Key_End: SelectRow(rows - 1); break;
        case Qt::Key_PageUp: SelectRow(row - page); break;
        case Qt::Key_PageDown: SelectRow(row < 0 ? page : row + page); break;
        case Qt::Key_Right:
            if (parent && !items_->Expanded(item))
                SetExpanded(item, true);
            else if (parent)
                SelectRow(row + 1);
            break;
        case Qt::Key_Plus:
            if (parent) SetExpanded(item, true);
            break;
        case Qt::Key_Left:
            if (parent && items_->Expanded(item))
                SetExpanded(item, false);
            else if (row >= 0 && items_->Above(item) >= 0)
                SelectRow(items_->RowOf(items_->Above(item)));
            break;
        case Qt::Key_Minus:
            if (parent) SetExpanded(item, false);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (parent) Toggle(item);
            break;
        // Keys not handled here go to the base class, and the return keeps them from being
        // accepted below.
        default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    event->accept();
}

void OutlineView::mousePressEvent(QMouseEvent* event) {
    EnsureLaidOut();
    const int item = ItemAt(event->position().toPoint());
    if (item < 0) return;
    items_->Select(item);
    const int boxLeft = IndentOf(item) - horizontalScrollBar()->value();
    const int x = event->position().toPoint().x();
    // Any button selects, but only the left one on the box itself toggles; boxLeft is already in
    // viewport pixels.
    if (event->button() == Qt::LeftButton && items_->HasSubItems(item) && x >= boxLeft && x < boxLeft + kPicture)
        Toggle(item);
    viewport()->update();
    AnnounceSelection();
}

void OutlineView::mouseDoubleClickEvent(QMouseEvent* event) {
    EnsureLaidOut();
    const int item = ItemAt(event->position().toPoint());
    // Qt sends the second press of a double click here instead of to mousePressEvent, so the first
    // has already selected the item. On the box, the first press toggles and this toggles back.
    if (item >= 0 && items_->HasSubItems(item)) Toggle(item);
}

void OutlineView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    AnnounceOutlineFocus(*this);
}

void OutlineView::scrollContentsBy(int, int) { viewport()->update(); }

void OutlineView::SelectRow(int row) {
    const int rows = items_->ShownCount();
    if (rows == 0) return;
    // Callers may pass rows beyond either end, such as -1 from Up on the first row; clamping stops
    // them at the edge.
    const int item = items_->ShownItem(std::clamp(row, 0, rows - 1));
    items_->Select(item);
    ScrollTo(item);
    viewport()->update();
    AnnounceSelection();
}

void OutlineView::Toggle(int item) { SetExpanded(item, !items_->Expanded(item)); }

void OutlineView::SetExpanded(int item, bool expanded) {
    items_->SetExpanded(item, expanded);
    LayOut();
    viewport()->update();
}

void OutlineView::AnnounceSelection() {
    const int selected = items_->Selected();
    if (selected == announcedSelection_) return;
    // The new value is stored before the call is made, so a nested call finds nothing left to
    // announce.
    AnnounceOutlineSelection(*this, std::exchange(announcedSelection_, selected), selected);
}

void OutlineView::ScrollTo(int item) {
    const int row = items_->RowOf(item);
    if (row < 0) return;
    QScrollBar& vertical = *verticalScrollBar();
    // Scrolls no further than needed: with 10 rows a page and the bar at 5, row 17 moves it to 8
    // and row 3 to 3.
    if (row < vertical.value())
        vertical.setValue(row);
    else if (row >= vertical.value() + PageRows())
        vertical.setValue(row - PageRows() + 1);
    // Deep in a long chain the row starts far to the right: keep its box in the left third.
    QScrollBar& horizontal = *horizontalScrollBar();
    const int box = IndentOf(item);
    const int width = viewport()->width();
    // Moves only if the box or picture slot is cut off: at a width of 300, a box at 900 scrolls to
    // 800 and appears 100 pixels in.
    if (box < horizontal.value() || box + 2 * kSlot > horizontal.value() + width)
        horizontal.setValue(std::max(0, box - width / 3));
}

}  // namespace forms::qt
