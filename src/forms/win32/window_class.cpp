// Registering and unregistering a window class of this module.
#include "forms/win32/window_class.h"

namespace forms::win32 {

// Registers a window class for the program's module and, on destruction, unregisters it only if
// that registration succeeded, so a class that already had the name is left in place.
WindowClass::WindowClass(const wchar_t* name, WNDPROC procedure)
    : name_(name), instance_(GetModuleHandleW(nullptr)) {
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    info.style = CS_DBLCLKS;
    info.lpfnWndProc = procedure;
    info.hInstance = instance_;
    info.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // System colours stand for brushes as index plus one.
    info.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    info.lpszClassName = name_.c_str();
    registered_ = RegisterClassExW(&info) != 0;
}

WindowClass::~WindowClass() {
    if (registered_) UnregisterClassW(name_.c_str(), instance_);
}

}  // namespace forms::win32
