// Reading xwd's dump format, and finding Wine's windows on the X screen.
#include "xwd_image.h"

#include <cstdio>
#include <sstream>

#include "unix_command.h"
#include "win32_child_process.h"
#include "winops/win32/windows_api.h"

namespace fensterlot::testing {
namespace {

// The header's fields, each a 32-bit big-endian number, in this order.
enum Field {
    kHeaderSize, kFileVersion, kPixmapFormat, kPixmapDepth, kPixmapWidth, kPixmapHeight, kXOffset, kByteOrder,
    kBitmapUnit, kBitmapBitOrder, kBitmapPad, kBitsPerPixel, kBytesPerLine, kVisualClass, kRedMask, kGreenMask,
    kBlueMask, kBitsPerRgb, kColormapEntries, kColourCount, kFieldCount = 25
};
constexpr std::uint32_t kVersion = 7;
constexpr std::uint32_t kZPixmap = 2;
constexpr std::uint32_t kTrueColor = 4;
constexpr std::uint32_t kDirectColor = 5;
constexpr std::size_t kColourSize = 12;  // one colour map entry

std::uint32_t BigEndian(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The 8 bits of a channel under `mask`, from its top.
std::uint32_t Channel(std::uint32_t pixel, std::uint32_t mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0) ++shift;
    int bits = 0;
    while (((mask >> (shift + bits)) & 1u) != 0) ++bits;
    const std::uint32_t value = (pixel & mask) >> shift;
    return bits >= 8 ? value >> (bits - 8) : value << (8 - bits);
}

}  // namespace

std::optional<XwdImage> XwdImage::Parse(const std::string& bytes) {
    if (bytes.size() < kFieldCount * 4) return std::nullopt;
    std::uint32_t h[kFieldCount];
    for (std::size_t i = 0; i < kFieldCount; ++i) h[i] = BigEndian(bytes, i * 4);
    // Where the screen holds windows of several visuals, xwd puts them together in one picture that
    // it calls DirectColor, with 3 bytes a pixel and lines as long as for 4.
    if (h[kFileVersion] != kVersion || h[kPixmapFormat] != kZPixmap ||
        (h[kVisualClass] != kTrueColor && h[kVisualClass] != kDirectColor) ||
        (h[kBitsPerPixel] != 24 && h[kBitsPerPixel] != 32) || h[kHeaderSize] < kFieldCount * 4)
        return std::nullopt;
    const std::size_t width = h[kPixmapWidth], height = h[kPixmapHeight], perLine = h[kBytesPerLine];
    const std::size_t start = std::size_t{h[kHeaderSize]} + std::size_t{h[kColourCount]} * kColourSize;
    const std::size_t perPixel = h[kBitsPerPixel] / 8;
    if (width == 0 || height == 0 || width > 1u << 15 || height > 1u << 15 || perLine < width * perPixel ||
        bytes.size() < start + perLine * height)
        return std::nullopt;
    XwdImage image;
    image.width_ = static_cast<int>(width);
    image.height_ = static_cast<int>(height);
    image.pixels_.resize(width * height);
    const bool mostSignificantFirst = h[kByteOrder] != 0;
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            const std::size_t at = start + y * perLine + x * perPixel;
            std::uint32_t pixel = 0;
            for (std::size_t i = 0; i < perPixel; ++i) {
                const auto byte = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]));
                pixel |= mostSignificantFirst ? byte << (8 * (perPixel - 1 - i)) : byte << (8 * i);
            }
            image.pixels_[y * width + x] = Channel(pixel, h[kRedMask]) << 16 | Channel(pixel, h[kGreenMask]) << 8 |
                                           Channel(pixel, h[kBlueMask]);
        }
    }
    return image;
}

// Wine makes and maps its X windows a little after the Windows calls return, and may replace one
// while xwd reads it: both questions are asked again a few times before they count as failed.
namespace {
constexpr int kTries = 40;
constexpr DWORD kPause = 50;
}  // namespace

std::optional<XwdImage> XRootScreen() {
    for (int i = 0; i < kTries; ++i) {
        if (const auto dump = UnixCommandOutput("/usr/bin/xwd -root -silent"))
            if (auto image = XwdImage::Parse(*dump)) return image;
        Sleep(kPause);
    }
    return std::nullopt;
}

std::optional<XOffset> FindXOffset() {
    const POINT origin{0, 0};
    for (int i = 0; i < kTries; ++i) {
        const std::string info = UnixCommandOutput("/usr/bin/xwininfo -name 'Default - Wine desktop'").value_or("");
        int x = 0, y = 0;
        bool hasX = false, hasY = false;
        std::istringstream lines(info);
        for (std::string line; std::getline(lines, line);) {
            hasX = hasX || std::sscanf(line.c_str(), " Absolute upper-left X: %d", &x) == 1;
            hasY = hasY || std::sscanf(line.c_str(), " Absolute upper-left Y: %d", &y) == 1;
        }
        if (hasX && hasY) return XOffset{x - origin.x, y - origin.y};
        Sleep(kPause);
    }
    return std::nullopt;
}

}  // namespace fensterlot::testing
