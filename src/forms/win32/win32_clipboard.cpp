// Putting a text on the Win32 clipboard: UTF-16 in global memory that the clipboard then owns.
#include "forms/win32/win32_clipboard.h"

#include <cstring>
#include <string>

#include "forms/win32/text_conversion.h"

namespace forms::win32 {
namespace {

// The clipboard opened for the scope; another program may hold it for a moment.
class OpenedClipboard {
public:
    explicit OpenedClipboard(HWND owner) {
        for (int attempt = 0; attempt < 10 && !open_; ++attempt) {
            open_ = OpenClipboard(owner) != FALSE;
            if (!open_) Sleep(10);
        }
    }
    ~OpenedClipboard() {
        if (open_) CloseClipboard();
    }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
    bool IsOpen() const { return open_; }

private:
    bool open_ = false;
};

// Global memory freed unless the clipboard has taken it.
class GlobalText {
public:
    explicit GlobalText(const std::wstring& text) {
        const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
        memory_ = GlobalAlloc(GMEM_MOVEABLE, bytes);
        if (!memory_) return;
        if (void* at = GlobalLock(memory_)) {
            std::memcpy(at, text.c_str(), bytes);
            GlobalUnlock(memory_);
        }
    }
    ~GlobalText() {
        if (memory_) GlobalFree(memory_);
    }
    GlobalText(const GlobalText&) = delete;
    GlobalText& operator=(const GlobalText&) = delete;
    HGLOBAL get() const { return memory_; }
    void Given() { memory_ = nullptr; }

private:
    HGLOBAL memory_ = nullptr;
};

}  // namespace

void Win32Clipboard::SetText(std::string_view text) {
    GlobalText memory(Wide(text));
    if (!memory.get()) return;
    OpenedClipboard clipboard(owner_);
    if (!clipboard.IsOpen() || !EmptyClipboard()) return;
    if (SetClipboardData(CF_UNICODETEXT, memory.get())) memory.Given();
}

}  // namespace forms::win32
