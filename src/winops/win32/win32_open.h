// Opening the Win32 window system, for the programs: no Windows header comes with it.
#pragma once

#include <memory>

#include "winops/input_source.h"
#include "winops/window_system.h"

namespace winops::win32 {

// The Win32 backend. The pointer position and the capture come from the toolkit's input source
// when there is one (win32_window_system.h).
std::unique_ptr<WindowSystem> OpenWin32WindowSystem(InputSource* input = nullptr);

}  // namespace winops::win32
