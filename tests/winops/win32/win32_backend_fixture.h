// What the Win32 backend's tests share: the backend, the helper's windows, and reading a text query.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "win32_test_windows.h"
#include "winops/text_query.h"
#include "winops/win32/win32_handles.h"
#include "winops/win32/win32_window_system.h"

namespace winops::win32::testing {

using fensterlot::testing::Win32TestWindows;

// What one text query put into a buffer of `size` blanks, and the count it gave.
struct Asked {
    std::string buffer;
    int count = 0;
};

inline Asked AskClassName(WindowSystem& ws, Hwnd hwnd, int size = kQueryBufferSize) {
    Asked asked{std::string(static_cast<std::size_t>(size), ' '), 0};
    asked.count = ws.GetClassName(hwnd, asked.buffer, size);
    return asked;
}

inline Asked AskWindowText(WindowSystem& ws, Hwnd hwnd, int size = kQueryBufferSize) {
    Asked asked{std::string(static_cast<std::size_t>(size), ' '), 0};
    asked.count = ws.GetWindowText(hwnd, asked.buffer, size);
    return asked;
}

// Whether the buffer begins with `text`, `characters` long, and the blanks are untouched after it.
inline ::testing::AssertionResult Holds(const Asked& asked, const std::string& text, int characters) {
    if (asked.count != characters)
        return ::testing::AssertionFailure() << "count " << asked.count << ", expected " << characters;
    if (asked.buffer.compare(0, text.size(), text) != 0)
        return ::testing::AssertionFailure() << "buffer \"" << asked.buffer << "\", expected \"" << text << "\" first";
    if (asked.buffer.size() > text.size() && asked.buffer[text.size()] != ' ')
        return ::testing::AssertionFailure() << "more than the text in \"" << asked.buffer << "\"";
    return ::testing::AssertionSuccess();
}

// The backend, as the programs open it, without an input source.
class Win32BackendTest : public ::testing::Test {
protected:
    Win32WindowSystem ws_;
};

}  // namespace winops::win32::testing
