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
    // The position of the last pointer event the toolkit received (the one being handled, if
    // any): while the capture holds, where the pointer is now. By default MessagePos.
    virtual std::optional<std::uint32_t> LastPointerPos() const { return MessagePos(); }
    // Sends all pointer input to the toolkit's window `hwnd` until Release; false if it cannot.
    virtual bool Capture(Hwnd hwnd) = 0;
    virtual void Release() = 0;
};

// Where the window system itself receives the captured pointer (on Wayland, on surfaces of its
// own), it hands each event to the toolkit's window that holds the capture: `x`, `y` in the
// window system's screen coordinates (a compositor's layout: logical pixels), `insideX`, `insideY`
// relative to that window's inside top-left corner, in the same pixels. A move arrives as the
// window's mouse-move, a release as its mouse-up, or as the mouse-up of the label beneath with a
// mouse-up handler.
class PointerDelivery {
public:
    virtual ~PointerDelivery() = default;
    virtual void DeliverMove(Hwnd window, int x, int y, int insideX, int insideY) = 0;
    virtual void DeliverRelease(Hwnd window, int x, int y, int insideX, int insideY) = 0;
};

}  // namespace winops
