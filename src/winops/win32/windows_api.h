// The Windows API for our Win32 code, without the macros that would rename our own names.
#pragma once

// The build defines UNICODE, _UNICODE, NOMINMAX, WIN32_LEAN_AND_MEAN and _WIN32_WINNT.
#include <windows.h>

// windows.h maps these names to their W functions or to numbers; winops and forms use them as
// names of their own (WindowSystem's operations, records.h's values, which are the same numbers).
// Our Win32 code calls the W functions by their full names.
#undef GetClassName
#undef GetWindowText
#undef GetWindowTask
#undef R2_NOT
#undef R2_COPYPEN
#undef PS_SOLID
#undef NULL_BRUSH
