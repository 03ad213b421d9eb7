// Pictures into DIB sections: blended onto a background for the controls, with alpha for icons.
#include "forms/win32/picture_bitmaps.h"

#include <cstdint>
#include <vector>

namespace forms::win32 {
namespace {

// A top-down 32-bit DIB section and its pixels, 0xAARRGGBB each.
OwnedBitmap DibSection(int width, int height, std::uint32_t*& bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height puts row 0 at the top, so callers can index the pixels as y * width + x in
    // the picture's own row order.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* memory = nullptr;
    OwnedBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0));
    bits = static_cast<std::uint32_t*>(memory);
    // The caller's pointer and the returned owner are null together, so testing the bitmap is
    // enough before writing through `bits`.
    if (!bits) bitmap.reset();
    return bitmap;
}

// Mixes each channel by the pixel's alpha, adding 127 so that the division by 255 rounds to
// nearest: 200 over 100 at alpha 128 is (25600 + 12700 + 127) / 255 = 150. A COLORREF keeps red in
// its low byte, the pixel in bits 16 to 23, hence the separate unpacking.
std::uint32_t Blend(std::uint32_t pixel, COLORREF background) {
    const std::uint32_t alpha = pixel >> 24;
    const auto channel = [alpha](std::uint32_t over, std::uint32_t under) {
        return (over * alpha + under * (255 - alpha) + 127) / 255;
    };
    const std::uint32_t red = channel((pixel >> 16) & 0xFF, GetRValue(background));
    const std::uint32_t green = channel((pixel >> 8) & 0xFF, GetGValue(background));
    const std::uint32_t blue = channel(pixel & 0xFF, GetBValue(background));
    return 0xFF000000u | (red << 16) | (green << 8) | blue;
}

}  // namespace

OwnedBitmap BlendedBitmap(const Picture& picture, COLORREF background, int width, int height) {
    if (picture.width <= 0 || picture.height <= 0 || width <= 0 || height <= 0) return {};
    std::uint32_t* bits = nullptr;
    OwnedBitmap bitmap = DibSection(width, height, bits);
    if (!bitmap) return bitmap;
    for (int y = 0; y < height; ++y) {
        // Rounding down keeps the source row in range: 16 rows drawn as 24 give 23 * 16 / 24 = 15
        // for the last.
        const int from = y * picture.height / height;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel =
                picture.pixels[static_cast<std::size_t>(from) * picture.width + x * picture.width / width];
            bits[static_cast<std::size_t>(y) * width + x] = Blend(pixel, background);
        }
    }
    GdiFlush();
    return bitmap;
}

OwnedIcon IconOf(const Picture& picture) {
    if (picture.width <= 0 || picture.height <= 0) return {};
    std::uint32_t* bits = nullptr;
    OwnedBitmap colour = DibSection(picture.width, picture.height, bits);
    if (!colour) return {};
    // Copied unblended to keep the alpha; the section has room for exactly width * height pixels,
    // so `pixels` must not hold more.
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) bits[i] = picture.pixels[i];
    GdiFlush();
    // With an alpha channel in the colour bitmap the mask is not looked at; it must exist.
    const std::vector<std::uint8_t> clear(static_cast<std::size_t>((picture.width + 15) / 16 * 2) * picture.height, 0);
    // CreateBitmap reads rows padded to 16 bits: a width of 17 takes (17 + 15) / 16 * 2 = 4 bytes.
    OwnedBitmap mask(CreateBitmap(picture.width, picture.height, 1, 1, clear.data()));
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmMask = mask.get();
    info.hbmColor = colour.get();
    return OwnedIcon(CreateIconIndirect(&info));  // copies both bitmaps
}

}  // namespace forms::win32
