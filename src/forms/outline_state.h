// An outline control's items and selection, and the rules on them, for every toolkit that draws OutlineItems.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "forms/control_state.h"
#include "forms/outline_items.h"

namespace forms {

// The items are kept as OutlineItems, which the toolkit's view may share. A call that names an
// index outside the list changes nothing and answers an empty text, 0 or false; the selection may
// also be set to -1, none. The toolkit is told of each change and shows it.
class OutlineState : public ControlState<Outline> {
public:
    explicit OutlineState(const ControlLayout& layout,
                          std::shared_ptr<OutlineItems> items = std::make_shared<OutlineItems>())
        : ControlState(layout), items_(std::move(items)) {}

    void Clear() final {
        items_->Clear();
        ItemsChanged();
    }
    void AddItem(std::string_view text) final {
        items_->Append(text);
        ItemsChanged();
    }
    int ListCount() const final { return items_->Count(); }
    std::string List(int index) const final {
        return items_->Contains(index) ? std::string(items_->Text(index)) : std::string();
    }
    int ListIndex() const final { return items_->Selected(); }
    void SetListIndex(int index) final {
        if (index != -1 && !items_->Contains(index)) return;
        items_->Select(index);
        SelectionChanged();
    }
    int Indent(int index) const final { return items_->Contains(index) ? items_->Depth(index) : 0; }
    void SetIndent(int index, int depth) final {
        if (!items_->Contains(index)) return;
        items_->SetDepth(index, depth);
        ItemsChanged();
    }
    bool Expanded(int index) const final { return items_->Contains(index) && items_->Expanded(index); }
    void SetExpanded(int index, bool expanded) final {
        if (!items_->Contains(index)) return;
        items_->SetExpanded(index, expanded);
        ItemsChanged();
    }

protected:
    OutlineItems& Items() { return *items_; }
    const OutlineItems& Items() const { return *items_; }
    virtual void ItemsChanged() = 0;
    virtual void SelectionChanged() = 0;

private:
    std::shared_ptr<OutlineItems> items_;
};

}  // namespace forms
