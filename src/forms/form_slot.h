// A window that is loaded at its first reference and built afresh from its layout after an unload.
#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace forms {

// `Window` is one of the program's windows: it loads its form in its constructor (which is its
// load handler) and gives it by form().
template <class Window>
class FormSlot {
public:
    using Factory = std::function<std::unique_ptr<Window>()>;
    explicit FormSlot(Factory make) : make_(std::move(make)) {}

    // The window, loaded now if it is not loaded; a window unloaded since is dropped and rebuilt.
    Window& operator()() {
        if (!IsLoaded()) {
            window_.reset();
            window_ = make_();
        }
        return *window_;
    }

    bool IsLoaded() const { return window_ && window_->form().IsLoaded(); }

private:
    Factory make_;
    std::unique_ptr<Window> window_;
};

}  // namespace forms
