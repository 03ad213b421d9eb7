// The windows of ours that show one window's outline on Win32: click-through rectangles above everything.
#include "winops/win32/win32_ring_windows.h"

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

// A bitmap of one rectangle's size in a memory context, with the inverted screen pixels there
// (CAPTUREBLT: layered windows included, our own outlines among them). A layered window keeps a
// copy of what it is given; this one goes with its window all the same.
class RingWindows::Content {
public:
    Content(HDC screen, const Rect& r)
        : dc_(CreateCompatibleDC(screen)), bitmap_(CreateCompatibleBitmap(screen, r.right - r.left, r.bottom - r.top)) {
        if (!dc_ || !bitmap_) return;
        old_ = SelectObject(dc_, bitmap_);
        BitBlt(dc_, 0, 0, r.right - r.left, r.bottom - r.top, screen, r.left, r.top, NOTSRCCOPY | CAPTUREBLT);
    }
    Content(const Content&) = delete;
    Content& operator=(const Content&) = delete;
    ~Content() {
        if (old_) SelectObject(dc_, old_);
        if (bitmap_) DeleteObject(bitmap_);
        if (dc_) DeleteDC(dc_);
    }
    HDC dc() const { return old_ ? dc_ : nullptr; }

private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_ = nullptr;
};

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

RingWindows::RingWindows(const RingWindowClass& windowClass, const std::vector<Rect>& rects) {
    if (rects.empty()) return;
    const ScreenDc screen;
    // Every copy is taken before any window of this outline shows.
    for (const Rect& r : rects) {
        auto content = std::make_unique<Content>(screen.get(), r);
        if (content->dc()) pieces_.push_back({r, std::move(content), nullptr});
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

}  // namespace winops::win32
