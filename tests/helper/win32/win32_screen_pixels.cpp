// Reading the screen's pixels by BitBlt into a bitmap of our own.
#include "win32_screen_pixels.h"

#include "winops/win32/windows_api.h"

namespace fensterlot::testing {

Win32ScreenPixels Win32ScreenPixels::Grab(int x, int y, int width, int height) {
    Win32ScreenPixels grab;
    grab.x_ = x;
    grab.y_ = y;
    grab.width_ = width;
    grab.height_ = height;
    // Starts as zeros, so if the bitmap cannot be made the result has its full size and is black.
    grab.pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && bits) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, screen, x, y, SRCCOPY);
        // GDI may batch its drawing, so the copy must be flushed before the bitmap's memory is
        // read directly.
        GdiFlush();
        const auto* source = static_cast<const std::uint32_t*>(bits);
        // At 32 bits a pixel the rows have no padding, so one index runs over the whole image. The
        // top byte carries no colour and is cleared, so that pixels compare equal to plain
        // 0x00RRGGBB values.
        for (std::size_t i = 0; i < grab.pixels_.size(); ++i) grab.pixels_[i] = source[i] & 0x00FFFFFF;
        // A bitmap cannot be deleted while it is selected into a device context, so the old one
        // goes back first.
        SelectObject(memory, old);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return grab;
}

}  // namespace fensterlot::testing
