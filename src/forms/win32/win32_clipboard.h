// The clipboard of the Win32 forms: a text put on it as CF_UNICODETEXT.
#pragma once

#include <string_view>

#include "forms/forms.h"
#include "winops/win32/windows_api.h"

namespace forms::win32 {

class Win32Clipboard final : public Clipboard {
public:
    // `owner` is the window the clipboard is opened with; it must live as long as this.
    explicit Win32Clipboard(HWND owner) : owner_(owner) {}
    void SetText(std::string_view text) override;

private:
    HWND owner_;
};

}  // namespace forms::win32
