// Per-monitor DPI awareness for the calling thread, for as long as the object lives.
#pragma once

#include "winops/win32/windows_api.h"

namespace winops::win32 {

// The outline's rectangles, the screen copies and the ring windows are all in physical pixels:
// the thread is per-monitor aware (version 2 where the system has it, else version 1; Wine 8
// knows version 1 alone) while the object lives, and as it was before afterwards. A window made
// meanwhile stays per-monitor aware, so the system never scales what it shows.
class PhysicalPixelsScope {
public:
    PhysicalPixelsScope();
    PhysicalPixelsScope(const PhysicalPixelsScope&) = delete;
    PhysicalPixelsScope& operator=(const PhysicalPixelsScope&) = delete;
    ~PhysicalPixelsScope();

private:
    DPI_AWARENESS_CONTEXT before_ = nullptr;  // none where nothing was changed
};

}  // namespace winops::win32
