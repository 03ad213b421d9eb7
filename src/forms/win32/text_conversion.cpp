// UTF-8 and UTF-16 at the edge between the forms and the Win32 controls.
#include "forms/win32/text_conversion.h"

#include "winops/control_escape.h"
#include "winops/win32/windows_api.h"

namespace forms::win32 {

std::wstring ShownText(std::string_view text) {
    return winops::HasControlCharacters(text) ? Wide(winops::EscapeControlCharacters(text)) : Wide(text);
}

std::wstring WindowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int got = GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
    return text;
}

}  // namespace forms::win32
