// UTF-8, as the forms take and give texts, and UTF-16, as the Win32 controls hold them.
#pragma once

#include <string>
#include <string_view>

#include "winops/win32/win32_utf16.h"
#include "winops/win32/windows_api.h"

namespace forms::win32 {

// The backend's conversions, by shorter names: ill-formed UTF-8 becomes U+FFFD, and so does an
// unpaired surrogate.
inline std::wstring Wide(std::string_view utf8) { return winops::win32::WideFromUtf8(utf8); }
inline std::string Utf8(std::wstring_view wide) { return winops::win32::Utf8FromWide(wide); }

// The text a control shows for `text`: control characters, which would break a line or show as
// nothing, written as visible escapes.
std::wstring ShownText(std::string_view text);

// The text of one of our windows, by GetWindowTextW.
std::wstring WindowText(HWND window);

}  // namespace forms::win32
