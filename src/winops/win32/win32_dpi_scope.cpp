// Per-monitor DPI awareness for the calling thread, for as long as the object lives.
#include "winops/win32/win32_dpi_scope.h"

namespace winops::win32 {

PhysicalPixelsScope::PhysicalPixelsScope() {
    before_ = SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    if (!before_) before_ = SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
}

PhysicalPixelsScope::~PhysicalPixelsScope() {
    if (before_) SetThreadDpiAwarenessContext(before_);
}

}  // namespace winops::win32
