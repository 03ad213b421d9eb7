// The committed picture files as the picture tests read them, from the source tree the test run names.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "forms/picture.h"

namespace test_pictures {

inline constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFF;
inline constexpr std::uint32_t kOpaqueBlack = 0xFF000000;

inline std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file of the source tree that FENSTERLOT_SOURCE_DIR names, by its path in the tree; where the
// run names none, a path that no test passes with.
inline std::string SourceFile(const std::string& path) {
    const char* tree = std::getenv("FENSTERLOT_SOURCE_DIR");
    return std::string(tree ? tree : "") + "/" + path;
}

inline std::string PictureFile(const std::string& name) { return SourceFile("src/pictures/" + name); }

inline std::uint32_t At(const forms::Picture& picture, int x, int y) {
    return picture.pixels[static_cast<std::size_t>(y * picture.width + x)];
}

}  // namespace test_pictures
