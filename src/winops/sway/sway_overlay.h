// What the sway backend captures the pointer and draws the outline with: surfaces of its own above
// everything on every output (wlr layer shell, overlay layer), on a Wayland connection of its own.
#pragma once

#include <vector>

#include "winops/records.h"

namespace winops::sway {

// Where the captured pointer goes: positions in screen coordinates (the layout sway's tree uses).
class OverlayInput {
public:
    virtual ~OverlayInput() = default;
    virtual void PointerMoved(int x, int y) = 0;
    virtual void PointerReleased(int x, int y) = 0;
};

class Overlay {
public:
    virtual ~Overlay() = default;
    // From now until EndCapture every pointer move over any output goes to `input`, and so does
    // every button release; no click reaches the windows beneath. False if it cannot.
    virtual bool BeginCapture(OverlayInput& input) = 0;
    virtual void EndCapture() = 0;
    // The outline's pixels: these rectangles (screen coordinates, right and bottom exclusive),
    // striped black and white, replacing what was shown before; none for an empty list. Shown
    // with or without a capture, sent at once and not waited for.
    virtual void ShowRing(const std::vector<Rect>& rects) = 0;
    // For the program's event loop: the connection's descriptor, and the reading and handling of
    // whatever has arrived on it without waiting. False once the compositor has hung up.
    virtual int FileDescriptor() const = 0;
    virtual bool Dispatch() = 0;
};

}  // namespace winops::sway
