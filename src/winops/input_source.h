// What the toolkit that delivers the program's input lends the window system.
#pragma once

#include <cstdint>
#include <optional>

#include "winops/records.h"

namespace winops {

// On X11 the toolkit's own connection receives the pointer events, so the position that came with
// the event being handled, and a capture whose events reach the toolkit, are its to give.
class InputSource {
public:
    virtual ~InputSource() = default;
    // The screen position (device pixels, packed as GetMessagePos packs it) of the pointer event
    // being handled; none outside a pointer event.
    virtual std::optional<std::uint32_t> MessagePos() const = 0;
    // Sends all pointer input to the toolkit's window `hwnd` until Release; false if it cannot.
    virtual bool Capture(Hwnd hwnd) = 0;
    virtual void Release() = 0;
};

}  // namespace winops
