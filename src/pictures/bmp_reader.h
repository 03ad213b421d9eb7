// Reads an uncompressed BMP file into a picture.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "forms/picture.h"

namespace pictures {

// The header fields a caller may want to check.
struct BmpInfo {
    int width = 0;
    int height = 0;  // rows, whichever way they are stored
    int bitsPerPixel = 0;
    int paletteColours = 0;  // entries in the colour table
};

std::optional<BmpInfo> ReadBmpInfo(std::span<const std::uint8_t> file);

// Decodes a BMP file with a BITMAPINFOHEADER (or a larger header), uncompressed, at 1, 4, 8, 24
// or 32 bits per pixel, rows bottom-up or top-down. Palette pixels of `transparentIndex` get
// alpha 0, all others alpha 0xFF. Gives none for a file that is cut short, compressed, of another
// depth, or names a palette entry it lacks.
std::optional<forms::Picture> DecodeBmp(std::span<const std::uint8_t> file,
                                        std::optional<int> transparentIndex = std::nullopt);

}  // namespace pictures
