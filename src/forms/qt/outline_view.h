// The outline's widget: the shown items, one line each, indented by depth with their pictures.
#pragma once

#include <QAbstractScrollArea>
#include <QPixmap>

#include <memory>

#include "forms/outline_items.h"

class QFocusEvent;
class QKeyEvent;
class QMouseEvent;
class QPaintEvent;
class QResizeEvent;

namespace forms::qt {

// Draws only the rows in sight and scrolls a row at a time, so that neither a long list nor a deep
// one costs more than the rows shown; nothing here recurses. A row shows, from the left: the
// indentation, the plus or minus box of an item with sub-items, the open or closed folder or the
// leaf, and the text. Keys: Up, Down, Home, End, PgUp, PgDn move the selection; Right and "+"
// expand, Left and "-" collapse (Left on a collapsed item or a leaf goes to the item above it),
// Enter toggles. A click selects and a click on the box, or a double click, toggles.
class OutlineView final : public QAbstractScrollArea {
public:
    OutlineView(std::shared_ptr<OutlineItems> items, QWidget* parent);
    // The items it shows; the control keeps them too, to answer after the widget is gone.
    const std::shared_ptr<OutlineItems>& Items() const;

    struct Pictures {
        QPixmap plus, minus, leaf, open, closed;
    };
    void SetPictures(Pictures pictures);
    // The items changed: the rows are laid out again before they are next drawn or used.
    void ItemsChanged();
    // The selection changed from outside; scrolls it into sight when the view is shown.
    void SelectionChanged();

    int RowHeight() const;
    // The item whose row lies at a point of the viewport, -1 for none.
    int ItemAt(QPoint point) const;
    // Where a shown item's row lies in the viewport, the whole width of its line.
    QRect RowRect(int item) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // The scroll bars' ranges from the items, and the selection into sight if it was asked for.
    void LayOut();
    void EnsureLaidOut();
    int PageRows() const;
    int IndentOf(int item) const;  // the left edge of the item's box in the whole list
    void UpdateScrollBars();
    void SelectRow(int row);
    void Toggle(int item);
    void SetExpanded(int item, bool expanded);
    void ScrollTo(int item);
    // Tells a screen reader of a selection that moved since it was last told.
    void AnnounceSelection();

    std::shared_ptr<OutlineItems> items_;
    Pictures pictures_;
    bool layoutPosted_ = false;
    bool followSelection_ = false;
    int announcedSelection_ = -1;
};

}  // namespace forms::qt
