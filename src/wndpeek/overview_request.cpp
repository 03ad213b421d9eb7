// The "Mehr..." request: fills the child window browser from a handle text and shows it modally.
#include "wndpeek/overview_request.h"

#include <exception>

#include "more/form2_layout.h"

namespace wndpeek {
namespace {

// The hourglass while the browser is being filled. It goes back to the default pointer when
// asked, and at the latest when the request ends, even by an error.
class HourglassPointer {
public:
    explicit HourglassPointer(forms::Screen& screen) : screen_(screen) {
        screen_.SetMousePointer(forms::Pointer::Hourglass);
    }
    ~HourglassPointer() {
        if (!restored_) screen_.SetMousePointer(forms::Pointer::Default);
    }
    HourglassPointer(const HourglassPointer&) = delete;
    HourglassPointer& operator=(const HourglassPointer&) = delete;
    void Restore() {
        restored_ = true;
        screen_.SetMousePointer(forms::Pointer::Default);
    }

private:
    forms::Screen& screen_;
    bool restored_ = false;
};

// Runs one step of the request; an error in it leaves out that step only.
template <class Step>
void Skipping(Step step) {
    try {
        step();
    } catch (const std::exception&) {
    }
}

}  // namespace

void RequestChildWindowOverview(forms::Screen& screen, forms::FormSlot<more::Browser>& Form2,
                                std::string_view handleText) {
    HourglassPointer pointer(screen);
    // The first reference since the browser was last closed loads it (its load handler runs).
    Form2().form().SetCaption(more::kOverviewCaption);
    more::Browser& browser = Form2();
    browser.form().textBox("Text1").SetText(handleText);
    browser.form().button("Command1").SetValue(true);

    forms::Outline& list1 = browser.form().outline("list1");
    int count = 0;
    Skipping([&] { count = list1.ListCount(); });
    for (int i = 0; i < count; ++i) Skipping([&] { list1.SetExpanded(i, true); });
    Skipping([&] { pointer.Restore(); });
    Skipping([&] { browser.form().Show(true); });
}

}  // namespace wndpeek
