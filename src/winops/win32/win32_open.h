// Opening the Win32 window system, for the programs: no Windows header comes with it.
#pragma once

#include <functional>
#include <memory>

#include "winops/input_source.h"
#include "winops/window_system.h"

namespace winops::win32 {

// The Win32 backend. The pointer position and the capture come from the toolkit's input source
// when there is one; `changesArrived` is called on the message loop when the desktop it follows
// may have changed, for TakeChanges (win32_window_system.h).
std::unique_ptr<WindowSystem> OpenWin32WindowSystem(InputSource* input = nullptr,
                                                    std::function<void()> changesArrived = {});

}  // namespace winops::win32
