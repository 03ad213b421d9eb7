// UTF-16 to UTF-8 and back, by the Windows conversions.
#include "winops/win32/win32_utf16.h"

#include "winops/utf8.h"
#include "winops/win32/windows_api.h"

namespace winops::win32 {

// Without WC_ERR_INVALID_CHARS the conversion to UTF-8 puts U+FFFD for an unpaired surrogate
// instead of failing. UTF-8 is made well-formed first by our own rule (one U+FFFD for each
// ill-formed part, winops/utf8.h), as every other text of ours is.
std::string Utf8FromWide(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int length = static_cast<int>(wide.size());
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return {};
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, out.data(), size, nullptr, nullptr);
    return out;
}

std::wstring WideFromUtf8(std::string_view utf8) {
    if (utf8.empty()) return {};
    const std::string clean = SanitizeUtf8(utf8);
    const int length = static_cast<int>(clean.size());
    const int size = MultiByteToWideChar(CP_UTF8, 0, clean.data(), length, nullptr, 0);
    if (size <= 0) return {};
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, clean.data(), length, out.data(), size);
    return out;
}

}  // namespace winops::win32
