// The windows of ours that show one window's outline on Win32: click-through rectangles above everything.
#include "winops/win32/win32_ring_windows.h"

#include "winops/win32/win32_screen_copy.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace winops::win32 {
namespace {

constexpr DWORD kRingStyle = WS_POPUP;
constexpr DWORD kRingExStyle =
    WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;

// The pointer passes through, and a click never activates.
LRESULT CALLBACK RingProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCHITTEST) return HTTRANSPARENT;
    if (message == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The screen's device context, for reading.
class ScreenDc {
public:
    ScreenDc() : dc_(GetDC(nullptr)) {}
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    ~ScreenDc() {
        if (dc_) ReleaseDC(nullptr, dc_);
    }
    HDC get() const { return dc_; }

private:
    HDC dc_;
};

}  // namespace

RingWindowClass::RingWindowClass() : instance_(GetModuleHandleW(nullptr)) {
    wchar_t name[64];
    std::swprintf(name, 64, L"FensterlotOutline.%p", static_cast<const void*>(this));
    name_ = name;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = RingProcedure;
    windowClass.hInstance = instance_;
    windowClass.lpszClassName = name_.c_str();
    registered_ = RegisterClassExW(&windowClass) != 0;
}

RingWindowClass::~RingWindowClass() {
    if (registered_) UnregisterClassW(name_.c_str(), instance_);
}

RingWindows::RingWindows(const RingWindowClass& windowClass, const std::vector<Rect>& rects,
                         const std::vector<const RingWindows*>& shownBefore) {
    if (rects.empty()) return;
    const ScreenDc screen;
    // Every copy is taken before any window of this outline shows. Where outlines of ours show
    // already, what they show is their own content, whether the screen shows it yet or not (Wine
    // puts a new window's pixels on the screen a little later): laid over the copy in their order,
    // the last shown on top.
    for (const Rect& r : rects) {
        auto content = std::make_unique<ScreenCopy>(screen.get(), RECT{r.left, r.top, r.right, r.bottom}, NOTSRCCOPY);
        if (!content->dc()) continue;
        for (const RingWindows* before : shownBefore) before->InvertOnto(content->dc(), r);
        content->MakeOpaque();
        pieces_.push_back({r, std::move(content), nullptr});
    }
    for (Piece& piece : pieces_) {
        const Rect& r = piece.rect;
        POINT place{r.left, r.top};
        SIZE size{r.right - r.left, r.bottom - r.top};
        POINT from{0, 0};
        // Opaque throughout: the constant alpha, and no alpha of the bitmap's own.
        BLENDFUNCTION opaque{AC_SRC_OVER, 0, 255, 0};
        piece.window = CreateWindowExW(kRingExStyle, windowClass.Name(), L"", kRingStyle, r.left, r.top, size.cx,
                                       size.cy, nullptr, nullptr, windowClass.Instance(), nullptr);
        if (piece.window)
            UpdateLayeredWindow(piece.window, screen.get(), &place, &size, piece.content->dc(), &from, 0, &opaque,
                                ULW_ALPHA);
    }
    // Shown last, on top of the topmost windows, without taking the focus.
    for (const Piece& piece : pieces_)
        if (piece.window)
            SetWindowPos(piece.window, HWND_TOPMOST, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

RingWindows::~RingWindows() {
    for (const Piece& piece : pieces_)
        if (piece.window) DestroyWindow(piece.window);
}

bool RingWindows::Holds(HWND window) const {
    return window != nullptr && std::any_of(pieces_.begin(), pieces_.end(),
                                            [window](const Piece& piece) { return piece.window == window; });
}

void RingWindows::InvertOnto(HDC target, const Rect& where) const {
    for (const Piece& piece : pieces_) {
        if (!piece.window) continue;
        const int left = std::max(where.left, piece.rect.left), top = std::max(where.top, piece.rect.top);
        const int right = std::min(where.right, piece.rect.right), bottom = std::min(where.bottom, piece.rect.bottom);
        if (right <= left || bottom <= top) continue;
        BitBlt(target, left - where.left, top - where.top, right - left, bottom - top, piece.content->dc(),
               left - piece.rect.left, top - piece.rect.top, NOTSRCCOPY);
    }
}

}  // namespace winops::win32
