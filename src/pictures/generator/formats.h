// The file formats the generator writes: palette BMP files, an RGBA PNG without compression and a Windows icon.
#pragma once

#include <cstdint>
#include <vector>

#include "canvas.h"

namespace pictures::generator {

// A BMP file (BITMAPINFOHEADER, bottom-up rows, no compression) with the canvas's whole palette;
// `bitsPerPixel` is 4 or 8 and must hold every palette index.
std::vector<std::uint8_t> EncodeBmp(const Canvas& canvas, int bitsPerPixel);

// A PNG file of 8-bit RGBA pixels (0xAARRGGBB, rows from the top), its image data in stored
// (uncompressed) deflate blocks.
std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint32_t>& argb);

// A Windows icon file (ICO) with one image of 32-bit BGRA pixels from `argb` (0xAARRGGBB, rows
// from the top) and its mask, opaque where alpha is not 0.
std::vector<std::uint8_t> EncodeIco(int width, int height, const std::vector<std::uint32_t>& argb);

}  // namespace pictures::generator
