// The outline's items kept flat and compact, and which of them are shown.
#include "forms/outline_items.h"

#include <algorithm>
#include <limits>

namespace forms {

void OutlineItems::Clear() {
    text_.clear();
    items_.clear();
    selected_ = -1;
    shownKnown_ = false;
}

void OutlineItems::Append(std::string_view text) {
    text_.append(text);
    // The end offset is taken after the append: "ab" then "cde" store 2 and 5, so Text(1) is the 3
    // bytes from offset 2.
    items_.push_back({static_cast<std::uint32_t>(text_.size()), 0, false});
    shownKnown_ = false;
}

// The view points into text_, so it must not be kept across an Append or Clear; `item` must be a
// valid index.
std::string_view OutlineItems::Text(int item) const {
    const std::size_t begin = item == 0 ? 0 : items_[item - 1].textEnd;
    return std::string_view(text_).substr(begin, items_[item].textEnd - begin);
}

void OutlineItems::SetDepth(int item, int depth) {
    items_[item].depth = depth;
    shownKnown_ = false;
}

void OutlineItems::SetExpanded(int item, bool expanded) {
    if (items_[item].expanded == expanded) return;
    items_[item].expanded = expanded;
    shownKnown_ = false;
    // Items from item + 1 up to SubtreeEnd(item) - 1 are about to be hidden, so a selection among
    // them moves up to the collapsed item.
    if (!expanded && selected_ > item && selected_ < SubtreeEnd(item)) selected_ = item;
}

int OutlineItems::Above(int item) const {
    for (int i = item - 1; i >= 0; --i)
        if (Depth(i) < Depth(item)) return i;
    return -1;
}

int OutlineItems::SubtreeEnd(int item) const {
    int end = item + 1;
    while (end < Count() && Depth(end) > Depth(item)) ++end;
    return end;
}

int OutlineItems::ShownCount() const {
    WorkOutShown();
    return static_cast<int>(shown_.size());
}

int OutlineItems::ShownItem(int row) const {
    WorkOutShown();
    return shown_[row];
}

int OutlineItems::RowOf(int item) const {
    WorkOutShown();
    // WorkOutShown adds indices in ascending order, which the binary search needs; for a hidden
    // item it lands on the next shown one or the end, hence the equality check.
    const auto at = std::lower_bound(shown_.begin(), shown_.end(), item);
    return at != shown_.end() && *at == item ? static_cast<int>(at - shown_.begin()) : -1;
}

int OutlineItems::SmallestDepth() const {
    WorkOutShown();
    return smallestDepth_;
}

int OutlineItems::LargestDepth() const {
    WorkOutShown();
    return largestDepth_;
}

std::size_t OutlineItems::LongestText() const {
    WorkOutShown();
    return longestText_;
}

void OutlineItems::WorkOutShown() const {
    if (shownKnown_) return;
    shown_.clear();
    // The extreme start values give way to the first item's depth; an empty list reports 0 for
    // both.
    smallestDepth_ = items_.empty() ? 0 : std::numeric_limits<int>::max();
    largestDepth_ = items_.empty() ? 0 : std::numeric_limits<int>::min();
    longestText_ = 0;
    // Items deeper than `hiddenBelow` lie under a collapsed item and are not shown.
    int hiddenBelow = std::numeric_limits<int>::max();
    for (int i = 0; i < Count(); ++i) {
        const int depth = Depth(i);
        smallestDepth_ = std::min(smallestDepth_, depth);
        largestDepth_ = std::max(largestDepth_, depth);
        longestText_ = std::max(longestText_, Text(i).size());
        if (depth > hiddenBelow) continue;
        hiddenBelow = std::numeric_limits<int>::max();
        shown_.push_back(i);
        // With depths 0, 1, 2, 1, 0 and only item 0 expanded, item 1 sets the limit to 1, item 2
        // is skipped, and item 3 lifts the limit again, so rows show 0, 1, 3, 4.
        if (!Expanded(i) && HasSubItems(i)) hiddenBelow = depth;
    }
    shownKnown_ = true;
}

}  // namespace forms
