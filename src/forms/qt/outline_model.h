// The outline's items as a Qt item model: a flat list of (text, depth) read as a tree.
#pragma once

#include <QAbstractItemModel>
#include <QIcon>

#include <string>
#include <string_view>
#include <vector>

namespace forms::qt {

// Item i's parent is the nearest earlier item with a smaller depth; items without one are top
// level. A model index's internal id is its item's position in the list.
class OutlineModel final : public QAbstractItemModel {
public:
    struct Item {
        std::string text;
        int depth = 0;
        bool expanded = false;
    };

    void Clear();
    void Append(std::string_view text);
    void SetDepth(int item, int depth);
    // Leaf pictures for items without sub-items, open and closed ones for the others.
    void SetIcons(QIcon leaf, QIcon open, QIcon closed);
    void SetExpandedFlag(int item, bool expanded);

    const std::vector<Item>& Items() const { return items_; }
    int ItemCount() const { return static_cast<int>(items_.size()); }
    bool HasChildren(int item) const { return !children_[item + 1].empty(); }
    // The model index of item `item`, invalid for a position outside the list.
    QModelIndex IndexOf(int item) const;
    // The item a model index names, -1 for the root.
    static int ItemOf(const QModelIndex& index);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    void Rebuild();
    std::vector<Item> items_;
    // For each item, its parent (-1 for the root) and its row under that parent.
    std::vector<int> parent_;
    std::vector<int> row_;
    // children_[p + 1]: the items under p, in order (children_[0] holds the top-level items).
    std::vector<std::vector<int>> children_{{}};
    QIcon leaf_, open_, closed_;
};

}  // namespace forms::qt
