// UTF-8 and UTF-16 at the edge between the forms and the Win32 controls.
#include "forms/win32/text_conversion.h"

#include "winops/control_escape.h"
#include "winops/utf8.h"
#include "winops/win32/windows_api.h"

namespace forms::win32 {

std::wstring Wide(std::string_view utf8) {
    if (utf8.empty()) return {};
    const std::string clean = winops::SanitizeUtf8(utf8);
    const int size = static_cast<int>(clean.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, clean.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, clean.data(), size, wide.data(), length);
    return wide;
}

std::string Utf8(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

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
