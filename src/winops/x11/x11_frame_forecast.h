// Asking the X11 window manager what frame it gives a window, ahead of the first: no XCB header comes with it.
#pragma once

#include <chrono>
#include <memory>

#include "winops/frame_forecast.h"

namespace winops::x11 {

// How long a manager that runs may take to answer before the frame counts as none.
inline constexpr std::chrono::milliseconds kFramePatience{2000};

// Asks the window manager of the X server at `display` ($DISPLAY for nullptr) what frame it puts
// around a window of fixed size: through _NET_REQUEST_FRAME_EXTENTS on a window of ours that is
// never shown, on a connection of its own. Without a manager (no _NET_SUPPORTING_WM_CHECK on the
// root) or without a server the forecast is settled at once, as none. Never null.
std::unique_ptr<FrameForecast> AskFrameForecast(std::chrono::milliseconds patience = kFramePatience,
                                                const char* display = nullptr);

}  // namespace winops::x11
