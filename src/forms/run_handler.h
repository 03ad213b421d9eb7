// Runs an event handler of a control or a window as every toolkit runs it.
#pragma once

namespace forms {

// Runs a copy of the handler, so that a handler that replaces itself does not destroy what runs.
// A handler not set is nothing to run.
template <class F, class... Args>
void Invoke(const F& handler, const Args&... args) {
    if (!handler) return;
    F copy = handler;
    copy(args...);
}

}  // namespace forms
