// Win32's virtual keys, mouse buttons and the keys held, as the runtime codes them.
#include "forms/win32/input_codes.h"

namespace forms::win32 {

int ShiftState() {
    const auto down = [](int key) { return (GetKeyState(key) & 0x8000) != 0; };
    return (down(VK_SHIFT) ? KeyArgs::kShiftKey : 0) | (down(VK_CONTROL) ? KeyArgs::kCtrlKey : 0) |
           (down(VK_MENU) ? KeyArgs::kAltKey : 0);
}

std::optional<KeyArgs> KeyArgsOf(WPARAM virtualKey) {
    // VK_PROCESSKEY stands for a key an input method has taken.
    if (virtualKey == 0 || virtualKey > 0xFE || virtualKey == VK_PROCESSKEY) return std::nullopt;
    KeyArgs args;
    args.keyCode = static_cast<int>(virtualKey);
    args.shift = ShiftState();
    return args;
}

int ButtonOfKeys(WPARAM keys) {
    if (keys & MK_RBUTTON) return MouseArgs::kRightButton;
    if (keys & MK_MBUTTON) return MouseArgs::kMiddleButton;
    return MouseArgs::kLeftButton;
}

int ButtonOfMessage(UINT message) {
    switch (message) {
        case WM_RBUTTONUP: return MouseArgs::kRightButton;
        case WM_MBUTTONUP: return MouseArgs::kMiddleButton;
        default: return MouseArgs::kLeftButton;
    }
}

int ButtonOfVirtualKey(WPARAM virtualKey) {
    switch (virtualKey) {
        case VK_RBUTTON: return MouseArgs::kRightButton;
        case VK_MBUTTON: return MouseArgs::kMiddleButton;
        default: return MouseArgs::kLeftButton;
    }
}

}  // namespace forms::win32
