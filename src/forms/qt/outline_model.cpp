// The outline model's tree structure, rebuilt from the item depths whenever they change.
#include "forms/qt/outline_model.h"

#include <QString>

namespace forms::qt {

// Turns a flat list of items with depths into the parent, row and child tables that Qt's views
// walk as a tree. A change to the list or to a depth runs Rebuild between the matching begin and
// end notifications, and index, parent and rowCount then answer from the tables alone. A model
// index carries its item's list position, so IndexOf and ItemOf convert either way without a
// search. Expansion flags and icons leave the tree as it is and only emit dataChanged.
void OutlineModel::Clear() {
    beginResetModel();
    items_.clear();
    Rebuild();
    endResetModel();
}

void OutlineModel::Append(std::string_view text) {
    // A new item has depth 0, so it is the last top-level item.
    const int row = static_cast<int>(children_[0].size());
    beginInsertRows({}, row, row);
    items_.push_back({std::string(text), 0, false});
    Rebuild();
    endInsertRows();
}

void OutlineModel::SetDepth(int item, int depth) {
    if (item < 0 || item >= ItemCount() || items_[item].depth == depth) return;
    // A new depth can move later items to other parents as well, so no single row move describes
    // it. With depths 0, 1, 2, setting the middle one to 2 makes both later items children of the
    // first.
    beginResetModel();
    items_[item].depth = depth;
    Rebuild();
    endResetModel();
}

void OutlineModel::SetIcons(QIcon leaf, QIcon open, QIcon closed) {
    leaf_ = std::move(leaf);
    open_ = std::move(open);
    closed_ = std::move(closed);
    for (int i = 0; i < ItemCount(); ++i) {
        // A dataChanged range covers rows under one parent only, so each item is announced by
        // itself.
        const QModelIndex at = IndexOf(i);
        emit dataChanged(at, at, {Qt::DecorationRole});
    }
}

void OutlineModel::SetExpandedFlag(int item, bool expanded) {
    if (item < 0 || item >= ItemCount() || items_[item].expanded == expanded) return;
    items_[item].expanded = expanded;
    const QModelIndex at = IndexOf(item);
    emit dataChanged(at, at, {Qt::DecorationRole});
}

void OutlineModel::Rebuild() {
    const int count = ItemCount();
    parent_.assign(count, -1);
    row_.assign(count, 0);
    // Slot 0 belongs to the root and exists even for an empty list; Append and rowCount rely on
    // it.
    children_.assign(count + 1, {});
    // The chain of open ancestors: each earlier item that a later one may still hang under.
    std::vector<int> chain;
    for (int i = 0; i < count; ++i) {
        while (!chain.empty() && items_[chain.back()].depth >= items_[i].depth) chain.pop_back();
        // Depths 0, 2, 1, 3 give the parents -1, 0, 0, 2: a skipped depth adds no level, and item
        // 2 drops item 1 from the chain before it looks for its parent.
        const int parent = chain.empty() ? -1 : chain.back();
        parent_[i] = parent;
        auto& siblings = children_[parent + 1];
        row_[i] = static_cast<int>(siblings.size());
        siblings.push_back(i);
        chain.push_back(i);
    }
}

QModelIndex OutlineModel::IndexOf(int item) const {
    if (item < 0 || item >= ItemCount()) return {};
    return createIndex(row_[item], 0, static_cast<quintptr>(item));
}

int OutlineModel::ItemOf(const QModelIndex& index) {
    return index.isValid() ? static_cast<int>(index.internalId()) : -1;
}

QModelIndex OutlineModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0) return {};
    // An invalid parent gives -1 and so reads slot 0, the top-level items.
    const int p = ItemOf(parent);
    if (p >= ItemCount()) return {};
    const auto& siblings = children_[p + 1];
    if (row >= static_cast<int>(siblings.size())) return {};
    return createIndex(row, 0, static_cast<quintptr>(siblings[row]));
}

QModelIndex OutlineModel::parent(const QModelIndex& child) const {
    const int item = ItemOf(child);
    if (item < 0 || item >= ItemCount()) return {};
    return IndexOf(parent_[item]);
}

int OutlineModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() && parent.column() != 0) return 0;
    const int p = ItemOf(parent);
    if (p >= ItemCount()) return 0;
    return static_cast<int>(children_[p + 1].size());
}

int OutlineModel::columnCount(const QModelIndex&) const { return 1; }

QVariant OutlineModel::data(const QModelIndex& index, int role) const {
    const int item = ItemOf(index);
    if (item < 0 || item >= ItemCount()) return {};
    if (role == Qt::DisplayRole) return QString::fromStdString(items_[item].text);
    if (role == Qt::DecorationRole) {
        if (!HasChildren(item)) return leaf_.isNull() ? QVariant() : QVariant(leaf_);
        const QIcon& icon = items_[item].expanded ? open_ : closed_;
        return icon.isNull() ? QVariant() : QVariant(icon);
    }
    return {};
}

}  // namespace forms::qt
