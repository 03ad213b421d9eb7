// A copy of the screen's pixels of one rectangle, in a 32-bit bitmap of our own.
#include "winops/win32/win32_screen_copy.h"

namespace winops::win32 {

ScreenCopy::ScreenCopy(HDC screen, const RECT& r, DWORD rop) : dc_(CreateCompatibleDC(screen)) {
    const int width = r.right - r.left, height = r.bottom - r.top;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Leaving here keeps `old_` null, so dc() gives null, while the destructor still frees
    // whichever of the two was made.
    if (!dc_ || !bitmap_ || !bits) return;
    old_ = SelectObject(dc_, bitmap_);
    pixels_ = static_cast<std::uint32_t*>(bits);
    count_ = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    BitBlt(dc_, 0, 0, width, height, screen, r.left, r.top, rop | CAPTUREBLT);
}

ScreenCopy::~ScreenCopy() {
    // GDI does not delete a bitmap that is still selected into a context, so the former one goes
    // back first.
    if (old_) SelectObject(dc_, old_);
    if (bitmap_) DeleteObject(bitmap_);
    if (dc_) DeleteDC(dc_);
}

void ScreenCopy::MakeOpaque() {
    // GDI may hold the BitBlt in its batch: it must land before the pixels are touched directly.
    // Where the copy failed, `count_` is 0 and nothing is touched.
    GdiFlush();
    for (std::size_t i = 0; i < count_; ++i) pixels_[i] |= 0xFF000000u;
}

}  // namespace winops::win32
