// A window's class name or text asked for as the windows ask: into a query buffer of blanks, told its size.
#pragma once

#include <string>

#include "winops/records.h"
#include "winops/window_system.h"

namespace winops {

// What one text query gave: the characters it copied and the count it returned.
struct QueriedText {
    std::string text;  // the first `count` characters of the buffer; empty when count is 0 or less
    int count = 0;
};

// GetClassName and GetWindowText, each into a buffer of kQueryBufferSize blanks, told
// kQueryBufferSize.
QueriedText ReadClassName(WindowSystem& ws, Hwnd hwnd);
QueriedText ReadWindowText(WindowSystem& ws, Hwnd hwnd);

}  // namespace winops
