// A window's class name and text as Windows gives them, in UTF-8, without waiting on a program that hangs.
#include <algorithm>
#include <cwchar>
#include <string>

#include "winops/text_cut.h"
#include "winops/win32/win32_handles.h"
#include "winops/win32/win32_queries.h"
#include "winops/win32/win32_utf16.h"

namespace winops::win32 {
namespace {

// Longer than any class name Windows registers (256 characters with the NUL).
constexpr int kClassNameUnits = 257;
// How long a window's thread may take to answer WM_GETTEXT: long enough for a busy program, short
// enough that the pointer does not stick over a hung one.
constexpr UINT kTextTimeoutMs = 200;

}  // namespace

std::string QueryClassName(Hwnd hwnd) {
    if (hwnd == 0) return {};
    wchar_t name[kClassNameUnits] = {};
    const int length = GetClassNameW(ToHWND(hwnd), name, kClassNameUnits);
    return length > 0 ? Utf8FromWide(std::wstring_view(name, static_cast<std::size_t>(length))) : std::string();
}

std::string QueryWindowText(Hwnd hwnd, int maxChars) {
    if (hwnd == 0 || maxChars <= 0) return {};
    // GetWindowTextW gives nothing for another program's controls: the window is asked itself.
    // Each character may take two UTF-16 units; one more for the NUL. Windows stops the copy at
    // the buffer's end, possibly inside a pair, past the characters wanted.
    const int units = static_cast<int>(std::min<long long>(2LL * maxChars + 1, 1 << 20));
    std::wstring text(static_cast<std::size_t>(units), L'\0');
    DWORD_PTR copied = 0;
    const LRESULT answered =
        SendMessageTimeoutW(ToHWND(hwnd), WM_GETTEXT, static_cast<WPARAM>(units), reinterpret_cast<LPARAM>(text.data()),
                            SMTO_ABORTIFHUNG | SMTO_ERRORONEXIT, kTextTimeoutMs, &copied);
    if (answered == 0) {
        // Hung or too slow: the text the window manager keeps for it (what SetWindowText set last),
        // which needs no answer of its thread; a window that has gone gives none.
        const int kept = InternalGetWindowText(ToHWND(hwnd), text.data(), units);
        text.resize(static_cast<std::size_t>(std::max(kept, 0)));
        return FirstChars(Utf8FromWide(text), static_cast<std::size_t>(maxChars));
    }
    text.resize(std::min<std::size_t>(static_cast<std::size_t>(copied), text.size() - 1));
    text.resize(std::wcslen(text.c_str()));  // a window that says more than it copied
    return FirstChars(Utf8FromWide(text), static_cast<std::size_t>(maxChars));
}

}  // namespace winops::win32
