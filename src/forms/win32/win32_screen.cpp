// The screen's size and work area at the system's DPI, and the hourglass over the program's windows.
#include "forms/win32/win32_screen.h"

#include "forms/win32/win32_toolkit.h"

namespace forms::win32 {

int Win32Screen::Width() const { return toolkit_.ToTwips(GetSystemMetrics(SM_CXSCREEN)); }

int Win32Screen::Height() const { return toolkit_.ToTwips(GetSystemMetrics(SM_CYSCREEN)); }

ScreenArea Win32Screen::WorkArea() const {
    RECT area{};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0)) return {0, 0, Width(), Height()};
    return {toolkit_.ToTwips(area.left), toolkit_.ToTwips(area.top), toolkit_.ToTwips(area.right - area.left),
            toolkit_.ToTwips(area.bottom - area.top)};
}

HCURSOR Win32Screen::Cursor() const {
    return pointer_ == Pointer::Hourglass ? LoadCursorW(nullptr, IDC_WAIT) : nullptr;
}

void Win32Screen::SetMousePointer(Pointer pointer) {
    if (pointer == pointer_) return;
    pointer_ = pointer;
    // Shown now; whichever window the pointer is over sets its own again at the next move.
    SetCursor(pointer == Pointer::Hourglass ? Cursor() : LoadCursorW(nullptr, IDC_ARROW));
}

}  // namespace forms::win32
