// The frame a window manager will put around a window, asked ahead of the first window it frames.
#pragma once

#include <chrono>
#include <optional>

#include "winops/window_placement.h"

namespace winops {

// A window is placed by its outer corner and its outer size before the manager has framed it, so
// the frame must be known before the first window is placed. The question goes out when the
// forecast is made; its answer arrives on a descriptor of its own, and is taken in by Turn, which
// never waits. Nothing here blocks a caller's event loop.
class FrameForecast {
public:
    virtual ~FrameForecast() = default;
    // The frame in the window system's pixels once the question is settled: the manager's answer,
    // or none (all 0) where no manager runs, where it has not answered in time, or where the
    // connection failed. Empty while the answer is awaited.
    virtual std::optional<FrameMargins> Frame() const = 0;
    // Turns readable when something has arrived that Turn should take in; -1 where there is none.
    virtual int Descriptor() const = 0;
    // Takes in what has arrived and asks again where that is due, without waiting for anything.
    // While the answer is awaited, the time after which Turn must run again even where nothing
    // arrives (a manager may drop the question; the patience runs out); empty once settled.
    virtual std::optional<std::chrono::milliseconds> Turn() = 0;
};

}  // namespace winops
