// The keys and buttons of Win32's input messages in the runtime's codes.
#pragma once

#include <optional>

#include "forms/forms.h"
#include "winops/win32/windows_api.h"

namespace forms::win32 {

// The runtime's key codes are Win32's virtual-key codes; the keys held come from the keyboard
// state of the message being handled. None for a key that has no code.
std::optional<KeyArgs> KeyArgsOf(WPARAM virtualKey);

// The keys held (Shift, Ctrl, Alt), as the runtime sums them.
int ShiftState();

// The button of a mouse message's MK_ flags (the left one where none is held), of a button-up
// message, and of a virtual key VK_LBUTTON, VK_RBUTTON or VK_MBUTTON.
int ButtonOfKeys(WPARAM keys);
int ButtonOfMessage(UINT message);
int ButtonOfVirtualKey(WPARAM virtualKey);

}  // namespace forms::win32
