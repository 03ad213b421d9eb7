// Windows kept from taking input for as long as the owner lives, as a modal form keeps the others.
#pragma once

#include <utility>
#include <vector>

#include "winops/win32/windows_api.h"

namespace forms::win32 {

class DisabledWindows {
public:
    // Disables each of `windows`; they are enabled again when this goes (those that still exist).
    explicit DisabledWindows(std::vector<HWND> windows) : windows_(std::move(windows)) {
        for (HWND window : windows_) EnableWindow(window, FALSE);
    }
    ~DisabledWindows() {
        for (HWND window : windows_)
            if (IsWindow(window)) EnableWindow(window, TRUE);
    }
    DisabledWindows(const DisabledWindows&) = delete;
    DisabledWindows& operator=(const DisabledWindows&) = delete;

private:
    std::vector<HWND> windows_;
};

}  // namespace forms::win32
