// The accessible objects of the forms' windows, labels and outline rows, as Qt hands them to AT-SPI.
#include "forms/qt/accessible_widgets.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QHash>
#include <QPointer>
#include <QStyle>
#include <QTextBoundaryFinder>

#include <algorithm>

#include "forms/accessibility.h"
#include "forms/qt/form_window.h"
#include "forms/qt/label_view.h"
#include "forms/qt/outline_view.h"
#include "forms/qt/qt_controls.h"

namespace forms::qt {
namespace {

QAccessible::Role ToQtRole(AccessibleRole role) {
    switch (role) {
        case AccessibleRole::Dialog: return QAccessible::Dialog;
        case AccessibleRole::Frame: return QAccessible::Window;
        case AccessibleRole::StaticText: return QAccessible::StaticText;
        case AccessibleRole::PushButton: return QAccessible::PushButton;
        case AccessibleRole::EditableText: return QAccessible::EditableText;
        case AccessibleRole::Graphic: return QAccessible::Graphic;
        case AccessibleRole::Outline: return QAccessible::Tree;
        case AccessibleRole::OutlineItem: return QAccessible::TreeItem;
    }
    return QAccessible::Client;
}

QString PressName() { return QString::fromLatin1(kPressAction.data(), static_cast<qsizetype>(kPressAction.size())); }

// A window: its role by whether it shows an icon of its own, its name its caption.
class FormAccessible final : public QAccessibleWidget {
public:
    explicit FormAccessible(FormWindow* window) : QAccessibleWidget(window, ToQtRole(window->Role())) {}
    QAccessible::Role role() const override { return ToQtRole(static_cast<const FormWindow*>(widget())->Role()); }
};

// A label: a static text whose name and text are the text shown, whose description is its
// tooltip's, and which offers the press action where it has one.
class LabelAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit LabelAccessible(LabelView* label) : QAccessibleWidget(label, ToQtRole(RoleOf(Kind::Label))) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text type) const override {
        switch (type) {
            case QAccessible::Name: return Label().text();
            case QAccessible::Description: return Label().description();
            default: return {};
        }
    }

    QStringList actionNames() const override {
        const LabelView& label = Label();
        if (OffersPress(static_cast<bool>(label.pressAction()), !label.isHidden(), label.isEnabled()))
            return {PressName()};
        return {};
    }
    void doAction(const QString& action) override {
        if (!actionNames().contains(action)) return;
        auto press = Label().pressAction();  // the handler may replace it
        press();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // The text: no selection, the caret at its start.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    int characterCount() const override { return static_cast<int>(Label().text().size()); }
    QString text(int start, int end) const override {
        const QString shown = Label().text();
        start = std::clamp(start, 0, static_cast<int>(shown.size()));
        end = end < 0 ? static_cast<int>(shown.size()) : std::clamp(end, start, static_cast<int>(shown.size()));
        return shown.mid(start, end - start);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
        const int from = Boundaries(offset, type).first;
        return Piece(Boundaries(from - 1, type), offset, start, end, from > 0);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
        const int to = Boundaries(offset, type).second;
        return Piece(Boundaries(to, type), offset, start, end, to < characterCount());
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
        return Piece(Boundaries(offset, type), offset, start, end, true);
    }
    QRect characterRect(int offset) const override {
        const LabelView& label = Label();
        const QString shown = label.text();
        if (offset < 0 || offset >= shown.size()) return {};
        const QFontMetrics metrics = label.fontMetrics();
        const QRect line = TextRect();
        const int left = line.left() + metrics.horizontalAdvance(shown.left(offset));
        const QRect local(left, line.top(), metrics.horizontalAdvance(shown.mid(offset, 1)), line.height());
        return QRect(label.mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        const LabelView& label = Label();
        const QPoint local = label.mapFromGlobal(point);
        for (int offset = 0; offset < characterCount(); ++offset) {
            const QRect character = characterRect(offset);
            if (character.contains(point)) return offset;
        }
        return label.rect().contains(local) ? characterCount() : -1;
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

private:
    const LabelView& Label() const { return *static_cast<const LabelView*>(widget()); }

    // Where the whole text is drawn, in the label.
    QRect TextRect() const {
        const LabelView& label = Label();
        return label.style()->itemTextRect(label.fontMetrics(), label.TextArea(), static_cast<int>(label.alignment()),
                                           label.isEnabled(), label.text());
    }

    // The piece of the text of `type` around `offset`: [from, to). One line, so a line, a
    // sentence's or a paragraph's piece is the whole text.
    std::pair<int, int> Boundaries(int offset, QAccessible::TextBoundaryType type) const {
        const QString shown = Label().text();
        const int size = static_cast<int>(shown.size());
        if (offset < 0 || offset >= size) return {offset, offset};
        QTextBoundaryFinder::BoundaryType finderType;
        switch (type) {
            case QAccessible::CharBoundary: finderType = QTextBoundaryFinder::Grapheme; break;
            case QAccessible::WordBoundary: finderType = QTextBoundaryFinder::Word; break;
            default: return {0, size};
        }
        QTextBoundaryFinder finder(finderType, shown);
        finder.setPosition(offset + 1);
        const int from = static_cast<int>(finder.toPreviousBoundary());
        finder.setPosition(offset);
        const int to = static_cast<int>(finder.toNextBoundary());
        return {std::max(0, from), to < 0 ? size : to};
    }
    QString Piece(std::pair<int, int> piece, int offset, int* start, int* end, bool exists) const {
        if (!exists || piece.first == piece.second) {
            *start = *end = std::clamp(offset, 0, characterCount());
            return {};
        }
        *start = piece.first;
        *end = piece.second;
        return Label().text().mid(piece.first, piece.second - piece.first);
    }
};

// One shown row of the outline: its item's text, selected or not, with sub-items or not.
class OutlineRowAccessible final : public QAccessibleInterface {
public:
    OutlineRowAccessible(OutlineView* view, int item) : view_(view), item_(item) {}

    bool isValid() const override { return view_ && view_->Items()->Contains(item_) && view_->Items()->RowOf(item_) >= 0; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(view_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text type) const override {
        if (type != QAccessible::Name || !isValid()) return {};
        return ShownText(view_->Items()->Text(item_));
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect row = view_->RowRect(item_);
        return QRect(view_->viewport()->mapToGlobal(row.topLeft()), row.size());
    }
    QAccessible::Role role() const override { return ToQtRole(AccessibleRole::OutlineItem); }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const OutlineItems& items = *view_->Items();
        state.selectable = true;
        state.focusable = true;
        state.selected = items.Selected() == item_;
        state.focused = state.selected && view_->hasFocus();
        if (items.HasSubItems(item_)) {
            state.expandable = true;
            state.expanded = items.Expanded(item_);
            state.collapsed = !items.Expanded(item_);
        }
        if (!view_->viewport()->rect().intersects(view_->RowRect(item_))) state.offscreen = true;
        return state;
    }

    int Item() const { return item_; }

private:
    QPointer<OutlineView> view_;
    int item_;
};

// The outline: a tree whose children are its shown rows, top first. The rows' objects are made
// when a reader asks for them, and kept until the rows are laid out anew.
class OutlineAccessible final : public QAccessibleWidget {
public:
    explicit OutlineAccessible(OutlineView* view) : QAccessibleWidget(view, ToQtRole(RoleOf(Kind::Outline))) {}
    ~OutlineAccessible() override { Forget(); }

    int childCount() const override { return View().Items()->ShownCount(); }
    QAccessibleInterface* child(int row) const override {
        const OutlineItems& items = *View().Items();
        if (row < 0 || row >= items.ShownCount()) return nullptr;
        return Row(items.ShownItem(row));
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* row = dynamic_cast<const OutlineRowAccessible*>(child);
        return row != nullptr && row->parent() == this ? View().Items()->RowOf(row->Item()) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const OutlineView& view = View();
        const int item = view.ItemAt(view.viewport()->mapFromGlobal(QPoint(x, y)));
        return item >= 0 ? Row(item) : nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        const OutlineItems& items = *View().Items();
        if (!View().hasFocus() || !items.Contains(items.Selected())) return nullptr;
        return Row(items.Selected());
    }

    // The row object of `item`, made if there is none; null for an item not shown.
    QAccessibleInterface* Row(int item) const {
        OutlineView* view = &View();
        if (!view->Items()->Contains(item) || view->Items()->RowOf(item) < 0) return nullptr;
        if (const auto known = rows_.constFind(item); known != rows_.constEnd())
            if (QAccessibleInterface* row = QAccessible::accessibleInterface(*known)) return row;
        auto* row = new OutlineRowAccessible(view, item);
        rows_.insert(item, QAccessible::registerAccessibleInterface(row));
        return row;
    }
    // The row objects made so far go.
    void Forget() {
        for (const QAccessible::Id id : std::as_const(rows_)) QAccessible::deleteAccessibleInterface(id);
        rows_.clear();
    }

private:
    OutlineView& View() const { return *static_cast<OutlineView*>(widget()); }

    mutable QHash<int, QAccessible::Id> rows_;  // by item
};

QAccessibleInterface* MakeAccessible(const QString&, QObject* object) {
    if (auto* label = dynamic_cast<LabelView*>(object)) return new LabelAccessible(label);
    if (auto* outline = dynamic_cast<OutlineView*>(object)) return new OutlineAccessible(outline);
    if (auto* window = dynamic_cast<FormWindow*>(object)) return new FormAccessible(window);
    return nullptr;
}

// The outline's accessible object, once a reader listens; null while none does.
OutlineAccessible* AccessibleOf(OutlineView& view) {
    if (!QAccessible::isActive()) return nullptr;
    return dynamic_cast<OutlineAccessible*>(QAccessible::queryAccessibleInterface(&view));
}

void Announce(QAccessibleInterface* row, QAccessible::Event type) {
    if (row == nullptr) return;
    QAccessibleEvent event(row, type);
    QAccessible::updateAccessibility(&event);
}

}  // namespace

AccessibleFactory::AccessibleFactory() { QAccessible::installFactory(MakeAccessible); }
AccessibleFactory::~AccessibleFactory() { QAccessible::removeFactory(MakeAccessible); }

void AnnounceOutlineRows(OutlineView& view) {
    if (OutlineAccessible* outline = AccessibleOf(view)) outline->Forget();
}

void AnnounceOutlineSelection(OutlineView& view, int before, int after) {
    OutlineAccessible* outline = AccessibleOf(view);
    if (outline == nullptr) return;
    if (before != after) Announce(outline->Row(before), QAccessible::Selection);
    Announce(outline->Row(after), QAccessible::Selection);
    if (view.hasFocus()) Announce(outline->Row(after), QAccessible::Focus);
}

void AnnounceOutlineFocus(OutlineView& view) {
    if (OutlineAccessible* outline = AccessibleOf(view)) Announce(outline->focusChild(), QAccessible::Focus);
}

}  // namespace forms::qt
