// A window class of ours, registered while its owner lives.
#pragma once

#include <string>

#include "winops/win32/windows_api.h"

namespace forms::win32 {

class WindowClass {
public:
    // Registers `name` with `procedure`; a class of that name that exists already is used as it is.
    WindowClass(const wchar_t* name, WNDPROC procedure);
    ~WindowClass();
    WindowClass(const WindowClass&) = delete;
    WindowClass& operator=(const WindowClass&) = delete;

    const wchar_t* Name() const { return name_.c_str(); }
    HINSTANCE Instance() const { return instance_; }

private:
    std::wstring name_;
    HINSTANCE instance_;
    bool registered_ = false;
};

}  // namespace forms::win32
