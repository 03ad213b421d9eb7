// Decodes uncompressed BMP files, checking every offset and palette index against the file.
#include "pictures/bmp_reader.h"

#include <cstddef>
#include <limits>

namespace pictures {
namespace {

// Turns the bytes of a BMP file into ARGB pixels, top row first. ReadHeader checks the fields and
// works out where palette and pixels start; both public functions go through it, and DecodeBmp
// then checks that all pixel rows fit before it reads one. Le checks no bounds itself, so its
// callers must first make sure that the bytes exist.
std::uint32_t Le(std::span<const std::uint8_t> file, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    // Goes from the last byte down because BMP stores the lowest byte first: 0x28, 0x01 gives
    // 0x01, then 0x0128.
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | file[at + static_cast<std::size_t>(i)];
    return value;
}

struct Header {
    BmpInfo info;
    bool bottomUp = true;
    std::size_t paletteAt = 0;
    std::size_t pixelsAt = 0;
};

// With both sides at most 16384, 32-bit pixels take at most 2^30 bytes, so the size products below
// cannot overflow.
constexpr int kMaxSide = 1 << 14;

std::optional<Header> ReadHeader(std::span<const std::uint8_t> file) {
    // The two headers take 54 bytes, which covers every fixed offset read below.
    if (file.size() < 14 + 40 || file[0] != 'B' || file[1] != 'M') return std::nullopt;
    const std::uint32_t headerSize = Le(file, 14, 4);
    if (headerSize < 40 || 14 + std::size_t{headerSize} > file.size()) return std::nullopt;
    const auto width = static_cast<std::int32_t>(Le(file, 18, 4));
    const auto height = static_cast<std::int32_t>(Le(file, 22, 4));
    const auto bits = static_cast<int>(Le(file, 28, 2));
    const std::uint32_t compression = Le(file, 30, 4);
    std::uint32_t colours = Le(file, 46, 4);
    // A negative height marks rows stored top-down. Bounding it here also means that the negation
    // below cannot overflow.
    if (width <= 0 || width > kMaxSide || height == 0 || height < -kMaxSide || height > kMaxSide) return std::nullopt;
    if (compression != 0) return std::nullopt;  // BI_RGB only
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return std::nullopt;
    if (bits <= 8) {
        // A stored count of 0 stands for a full table, such as 16 entries at 4 bits.
        if (colours == 0) colours = 1u << bits;
        if (colours > (1u << bits)) return std::nullopt;
    } else {
        colours = 0;
    }
    Header header;
    header.info = {width, height < 0 ? -height : height, bits, static_cast<int>(colours)};
    header.bottomUp = height > 0;
    header.paletteAt = 14 + std::size_t{headerSize};
    header.pixelsAt = Le(file, 10, 4);
    if (header.paletteAt + 4 * std::size_t{colours} > file.size()) return std::nullopt;
    return header;
}

}  // namespace

std::optional<BmpInfo> ReadBmpInfo(std::span<const std::uint8_t> file) {
    const auto header = ReadHeader(file);
    if (!header) return std::nullopt;
    return header->info;
}

std::optional<forms::Picture> DecodeBmp(std::span<const std::uint8_t> file, std::optional<int> transparentIndex) {
    const auto header = ReadHeader(file);
    if (!header) return std::nullopt;
    const BmpInfo& info = header->info;
    // Rows are padded to whole 4-byte units: 13 pixels at 4 bits are 52 bits, (52 + 31) / 32 = 2
    // units, so 8 bytes.
    const std::size_t rowBytes = ((static_cast<std::size_t>(info.width) * static_cast<std::size_t>(info.bitsPerPixel) + 31) / 32) * 4;
    // The offset is compared first so that the unsigned subtraction cannot wrap.
    if (header->pixelsAt > file.size() || rowBytes * static_cast<std::size_t>(info.height) > file.size() - header->pixelsAt)
        return std::nullopt;

    auto paletteColour = [&](std::uint32_t index) {
        // Entries are 4 bytes: blue, green, red and one that is ignored.
        const std::size_t at = header->paletteAt + 4 * std::size_t{index};
        return 0xFF000000u | (std::uint32_t{file[at + 2]} << 16) | (std::uint32_t{file[at + 1]} << 8) | file[at];
    };

    forms::Picture picture;
    picture.width = info.width;
    picture.height = info.height;
    picture.pixels.resize(static_cast<std::size_t>(info.width) * static_cast<std::size_t>(info.height));
    for (int y = 0; y < info.height; ++y) {
        const int stored = header->bottomUp ? info.height - 1 - y : y;
        const std::size_t row = header->pixelsAt + rowBytes * static_cast<std::size_t>(stored);
        for (int x = 0; x < info.width; ++x) {
            const auto ux = static_cast<std::size_t>(x);
            std::uint32_t argb = 0;
            if (info.bitsPerPixel <= 8) {
                const std::size_t bit = ux * static_cast<std::size_t>(info.bitsPerPixel);
                // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x
                // = 1 by 0.
                const int shift = 8 - info.bitsPerPixel - static_cast<int>(bit % 8);
                const std::uint32_t index = (file[row + bit / 8] >> shift) & ((1u << info.bitsPerPixel) - 1);
                // A table may be shorter than the depth allows, so one index beyond it rejects the
                // whole picture.
                if (index >= static_cast<std::uint32_t>(info.paletteColours)) return std::nullopt;
                argb = transparentIndex && static_cast<int>(index) == *transparentIndex ? 0 : paletteColour(index);
            } else {
                const std::size_t at = row + ux * static_cast<std::size_t>(info.bitsPerPixel / 8);
                argb = 0xFF000000u | (std::uint32_t{file[at + 2]} << 16) | (std::uint32_t{file[at + 1]} << 8) | file[at];
            }
            picture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(info.width) + ux] = argb;
        }
    }
    return picture;
}

}  // namespace pictures
