// The outline's items kept flat and compact: one text store, and a depth and expanded state each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace forms {

// The items as the outline control holds them. An item's sub-items are the items right after it
// with a greater depth; an item is shown when no item it lies under is collapsed. Appending an
// item, setting its depth or its expanded state and selecting one are O(1); which items are shown
// is worked out again in one pass over the list, the first time it is asked for after a change.
class OutlineItems {
public:
    void Clear();
    void Append(std::string_view text);  // at depth 0, collapsed

    int Count() const { return static_cast<int>(items_.size()); }
    bool Contains(int item) const { return item >= 0 && item < Count(); }
    std::string_view Text(int item) const;
    int Depth(int item) const { return items_[item].depth; }
    void SetDepth(int item, int depth);
    bool Expanded(int item) const { return items_[item].expanded; }
    // Collapsing an item whose sub-items hold the selection selects the item itself.
    void SetExpanded(int item, bool expanded);
    bool HasSubItems(int item) const { return item + 1 < Count() && Depth(item + 1) > Depth(item); }
    // The nearest earlier item with a smaller depth, -1 for none.
    int Above(int item) const;
    // The item after the last of `item`'s sub-items: the end of its subtree.
    int SubtreeEnd(int item) const;

    int Selected() const { return selected_; }
    void Select(int item) { selected_ = Contains(item) ? item : -1; }

    // The items shown, in order, each once: row r shows item ShownItem(r).
    int ShownCount() const;
    int ShownItem(int row) const;
    // The row that shows `item`, -1 when it is hidden under a collapsed item.
    int RowOf(int item) const;
    // The smallest and largest depth of all items, and the largest number of text bytes of an
    // item; for the indentation and the width of the whole list.
    int SmallestDepth() const;
    int LargestDepth() const;
    std::size_t LongestText() const;

private:
    struct Item {
        std::uint32_t textEnd;  // the item's text runs from the previous item's end to here
        std::int32_t depth;
        bool expanded;
    };
    void WorkOutShown() const;

    std::string text_;
    std::vector<Item> items_;
    int selected_ = -1;
    // Worked out when first asked for after a change.
    mutable bool shownKnown_ = true;
    mutable std::vector<int> shown_;
    mutable int smallestDepth_ = 0;
    mutable int largestDepth_ = 0;
    mutable std::size_t longestText_ = 0;
};

}  // namespace forms
