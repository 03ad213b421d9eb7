// The file formats the generator writes: palette BMP files and an RGBA PNG without compression.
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

}  // namespace pictures::generator
