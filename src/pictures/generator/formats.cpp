// Writes palette BMP files, uncompressed RGBA PNG files and Windows icons, byte by byte.
#include "formats.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace pictures::generator {
namespace {

// Builds whole BMP, PNG and ICO files in memory, appending each field in file order, so a field's
// place in the file depends only on the order of the calls. BMP and ICO fields go through PutLe,
// lowest byte first; PNG fields go through PutBe32, highest byte first, except the deflate block
// lengths, which are little-endian. Sizes and offsets stand ahead of the data they describe, so
// the encoders work them out beforehand and the loops after them must append exactly that many
// bytes. The two encoders that take `argb` read it as y * width + x, so it must hold width *
// height pixels.
void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutBe32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Works a byte at a time through a table built at compile time, one entry for each value of a
// byte. The register starts as all ones and is inverted at the end, as PNG demands, so no bytes at
// all give 0.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    static constexpr auto kTable = [] {
        std::array<std::uint32_t, 256> table{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        return table;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) crc = kTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Both sums are reduced at every byte, so each stays below 65521 and fits its 16-bit half of the
// result. The single byte 0x61 makes a = 98 and b = 98, which gives 0x00620062; empty data gives
// 1.
std::uint32_t Adler32(const std::vector<std::uint8_t>& data) {
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

// The length counts the data alone, while the checksum covers the type and the data but not the
// length.
void PutChunk(std::vector<std::uint8_t>& out, std::string_view type, const std::vector<std::uint8_t>& data) {
    PutBe32(out, static_cast<std::uint32_t>(data.size()));
    // Taken after the length is written, so that the checksum begins at the type. It is an index
    // and not a pointer because the inserts below may move the buffer.
    const std::size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    PutBe32(out, Crc32(out.data() + start, out.size() - start));
}

}  // namespace

std::vector<std::uint8_t> EncodeBmp(const Canvas& canvas, int bitsPerPixel) {
    const auto colours = static_cast<std::uint32_t>(canvas.Palette().size());
    // An index too big for its 4 bits would spill into the neighbouring pixel, so a palette of
    // more than 16 colours (256 at 8 bits) stops the generator before anything is encoded.
    if ((bitsPerPixel != 4 && bitsPerPixel != 8) || colours > (1u << bitsPerPixel)) {
        std::fprintf(stderr, "%u colours do not fit %d bits per pixel\n", colours, bitsPerPixel);
        std::abort();
    }
    const int width = canvas.Width(), height = canvas.Height();
    // BMP rows are padded to whole 32-bit words: 13 pixels at 4 bits are 52 bits, (52 + 31) / 32 =
    // 2 words, 8 bytes.
    const std::uint32_t rowBytes = ((static_cast<std::uint32_t>(width * bitsPerPixel) + 31) / 32) * 4;
    // The file header, the info header and 4 bytes per palette entry come before the pixels; 16
    // colours put them at byte 118.
    const std::uint32_t pixelOffset = 14 + 40 + 4 * colours;
    const std::uint32_t imageSize = rowBytes * static_cast<std::uint32_t>(height);

    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    PutLe(out, pixelOffset + imageSize, 4);
    PutLe(out, 0, 4);  // reserved
    PutLe(out, pixelOffset, 4);
    PutLe(out, 40, 4);  // BITMAPINFOHEADER
    PutLe(out, static_cast<std::uint32_t>(width), 4);
    PutLe(out, static_cast<std::uint32_t>(height), 4);  // positive: bottom-up
    PutLe(out, 1, 2);  // planes
    PutLe(out, static_cast<std::uint32_t>(bitsPerPixel), 2);
    PutLe(out, 0, 4);  // BI_RGB
    PutLe(out, imageSize, 4);
    PutLe(out, 3780, 4);  // 96 dots per inch
    PutLe(out, 3780, 4);
    PutLe(out, colours, 4);
    PutLe(out, colours, 4);  // all of them important
    for (const Rgb& c : canvas.Palette()) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
    for (int y = height - 1; y >= 0; --y) {
        // Starting from zeros clears the padding and lets the 4-bit case OR two pixels into one
        // byte.
        std::vector<std::uint8_t> row(rowBytes, 0);
        for (int x = 0; x < width; ++x) {
            const auto index = static_cast<std::uint8_t>(canvas.At(x, y));
            if (bitsPerPixel == 8) {
                row[static_cast<std::size_t>(x)] = index;
            } else {
                // The left pixel of a pair takes the high half: indices 3 and 10 become 0x3A.
                row[static_cast<std::size_t>(x / 2)] |= static_cast<std::uint8_t>(x % 2 == 0 ? index << 4 : index);
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint32_t>& argb) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

    std::vector<std::uint8_t> header;
    PutBe32(header, static_cast<std::uint32_t>(width));
    PutBe32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace
    PutChunk(out, "IHDR", header);

    std::vector<std::uint8_t> raw;  // each row: filter type 0, then R G B A per pixel
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < width; ++x) {
            // PNG wants the bytes as R, G, B, A, so 0x80FF2010 is written FF 20 10 80.
            const std::uint32_t p = argb[static_cast<std::size_t>(y * width + x)];
            raw.insert(raw.end(), {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                                   static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 24)});
        }
    }
    // The zlib header: deflate with a 32 KB window. The two bytes read as one big-endian number
    // must be a multiple of 31, and 0x7801 is 31 * 991.
    std::vector<std::uint8_t> zlib = {0x78, 0x01};
    std::size_t done = 0;
    // A stored block has a 16-bit length, so 70000 bytes become blocks of 65535 and 4465. The test
    // comes last so that even empty data gets the one final block a deflate stream needs.
    do {
        const std::size_t length = std::min<std::size_t>(raw.size() - done, 65535);
        const bool last = done + length == raw.size();
        // The block header is only three bits, but a stored block skips to the next byte boundary
        // before its length, so a whole byte can be written here.
        zlib.push_back(last ? 1 : 0);  // BFINAL, BTYPE 00 (stored)
        PutLe(zlib, static_cast<std::uint32_t>(length), 2);
        // The length's complement must follow it: 4128 (0x1020) is followed by 0xEFDF.
        PutLe(zlib, static_cast<std::uint32_t>(~length & 0xFFFF), 2);
        zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(done),
                    raw.begin() + static_cast<std::ptrdiff_t>(done + length));
        done += length;
    } while (done < raw.size());
    // Taken over the raw rows, not over the blocks with their headers.
    PutBe32(zlib, Adler32(raw));
    PutChunk(out, "IDAT", zlib);
    PutChunk(out, "IEND", {});
    return out;
}

std::vector<std::uint8_t> EncodeIco(int width, int height, const std::vector<std::uint32_t>& argb) {
    const auto w = static_cast<std::uint32_t>(width), h = static_cast<std::uint32_t>(height);
    const std::uint32_t maskRow = (w + 31) / 32 * 4;  // 1 bit a pixel, rows of whole 32-bit words
    // For 32 x 32 pixels this is 40 + 4096 + 4 * 32 = 4264 bytes.
    const std::uint32_t imageSize = 40 + w * h * 4 + maskRow * h;
    std::vector<std::uint8_t> out;
    // ICONDIR: reserved, type 1 (icon), one image; then its ICONDIRENTRY (0 stands for 256).
    PutLe(out, 0, 2);
    PutLe(out, 1, 2);
    PutLe(out, 1, 2);
    PutLe(out, w >= 256 ? 0 : w, 1);
    PutLe(out, h >= 256 ? 0 : h, 1);
    PutLe(out, 0, 1);   // no palette
    PutLe(out, 0, 1);   // reserved
    PutLe(out, 1, 2);   // planes
    PutLe(out, 32, 2);  // bits per pixel
    PutLe(out, imageSize, 4);
    PutLe(out, 6 + 16, 4);  // where the image begins
    // The image: a BITMAPINFOHEADER whose height counts the pixels and the mask together.
    PutLe(out, 40, 4);
    PutLe(out, w, 4);
    PutLe(out, h * 2, 4);
    PutLe(out, 1, 2);
    PutLe(out, 32, 2);
    PutLe(out, 0, 4);  // BI_RGB
    PutLe(out, w * h * 4 + maskRow * h, 4);
    PutLe(out, 0, 4);
    PutLe(out, 0, 4);
    PutLe(out, 0, 4);
    PutLe(out, 0, 4);
    // The unsigned `y` is tested before it is decremented, so the rows run from h - 1 down to 0
    // and the loop ends without reading at a wrapped index.
    for (std::uint32_t y = h; y-- > 0;)
        for (std::uint32_t x = 0; x < w; ++x) PutLe(out, argb[y * w + x], 4);  // B, G, R, A in the file
    for (std::uint32_t y = h; y-- > 0;) {
        std::vector<std::uint8_t> row(maskRow, 0);
        // A set mask bit means transparent, with the leftmost pixel in the top bit: x = 10 sets
        // 0x20 in byte 1. Only alpha 0 sets it; a pixel of alpha 1 counts as opaque.
        for (std::uint32_t x = 0; x < w; ++x)
            if ((argb[y * w + x] >> 24) == 0) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

}  // namespace pictures::generator
