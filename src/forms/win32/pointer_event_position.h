// The screen position of the pointer event whose handler runs, kept by the toolkit for the window system.
#pragma once

#include <optional>

#include "winops/win32/windows_api.h"

namespace forms::win32 {

// A captured pointer message is posted before the system moves its cursor, so ::GetMessagePos is
// stale while one is handled: the forms say here which pointer event they are handling, for as
// long as a Scope lives, and the input source gives that position to the window system.
class PointerEventPosition {
public:
    // Screen, device pixels; none outside a pointer event.
    std::optional<POINT> Get() const { return position_; }

    // While it lives the position is `point`; afterwards what it was before, so that events
    // handled inside one another each see their own.
    class Scope {
    public:
        Scope(PointerEventPosition& events, POINT point) : events_(events), outer_(events.position_) {
            events_.position_ = point;
        }
        ~Scope() { events_.position_ = outer_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        PointerEventPosition& events_;
        std::optional<POINT> outer_;
    };

private:
    std::optional<POINT> position_;
};

}  // namespace forms::win32
