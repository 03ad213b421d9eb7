// The labels' texts set while a form's handler runs: they wait for the outermost handler to return, in every toolkit.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

namespace forms {

// A toolkit's label, which shows its kept text when told.
class WaitingLabel {
public:
    virtual void ApplyText() = 0;

protected:
    ~WaitingLabel() = default;
};

// While a handler of the form runs, the labels' new texts wait; they are shown when the outermost
// handler returns, or earlier where the toolkit says (Refresh, or its event loop's next turn: a
// handler may wait in a loop of its own). Outside handlers they are shown at once. A label emptied
// and refilled by one handler thus shows and paints nothing new.
class WaitingLabelTexts {
public:
    // One handler of the form running.
    class Scope {
    public:
        explicit Scope(WaitingLabelTexts& texts) : texts_(texts) { ++texts_.handlers_; }
        ~Scope() {
            if (--texts_.handlers_ == 0) texts_.ShowAll();
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        WaitingLabelTexts& texts_;
    };

    // A label whose text was set: shown at once outside handlers; true where it waits.
    bool Changed(WaitingLabel& label) {
        if (handlers_ == 0) {
            label.ApplyText();
            return false;
        }
        if (std::find(waiting_.begin(), waiting_.end(), &label) == waiting_.end()) waiting_.push_back(&label);
        return true;
    }
    // Shows every text that waits; a label may set another text while it shows its own.
    void ShowAll() {
        const std::vector<WaitingLabel*> waiting = std::exchange(waiting_, {});
        for (WaitingLabel* label : waiting) label->ApplyText();
    }
    // The labels have gone with their form's window: nothing waits any more.
    void Forget() { waiting_.clear(); }

private:
    int handlers_ = 0;
    std::vector<WaitingLabel*> waiting_;  // owned by the form's controls
};

}  // namespace forms
