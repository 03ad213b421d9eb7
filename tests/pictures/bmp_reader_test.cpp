// Our BMP reader: row order, packed pixels, transparency, and files that must be refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "pictures/bmp_reader.h"

namespace {

// Feeds DecodeBmp a tiny BMP file assembled in memory. Put writes a number lowest byte first, as
// the format stores it, and SmallFile uses it to fill in the headers. The first tests compare the
// decoded pixels with the known rows; the refusal cases each damage a fresh copy and expect no
// picture.
void Put(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A 3 x 2 picture at 4 bits per pixel with a palette of three colours: red, green, blue.
// Stored rows: first (the bottom row, or the top one when topDown) 0 1 2, second 2 2 0.
std::vector<std::uint8_t> SmallFile(bool topDown = false) {
    // File header, info header, three palette entries of four bytes, and two rows: 74 bytes. A row
    // of three 4-bit pixels takes 12 bits and is padded to four bytes.
    std::vector<std::uint8_t> file(14 + 40 + 12 + 8, 0);
    file[0] = 'B';
    file[1] = 'M';
    Put(file, 2, static_cast<std::uint32_t>(file.size()), 4);
    Put(file, 10, 14 + 40 + 12, 4);
    Put(file, 14, 40, 4);
    Put(file, 18, 3, 4);
    // A negative height is how the format says that the top row is stored first.
    Put(file, 22, topDown ? static_cast<std::uint32_t>(-2) : 2u, 4);
    Put(file, 26, 1, 2);
    Put(file, 28, 4, 2);
    Put(file, 46, 3, 4);
    const std::uint8_t palette[] = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};  // B G R 0
    std::copy(std::begin(palette), std::end(palette), file.begin() + 54);
    // 0x01 0x20 holds the indices 0 1 2 and a spare half byte. The 0xFF filling would read as
    // index 15, outside the palette, if padding were taken for pixels.
    const std::uint8_t rows[] = {0x01, 0x20, 0xFF, 0xFF, 0x22, 0x00, 0xFF, 0xFF};  // padding filled
    std::copy(std::begin(rows), std::end(rows), file.begin() + 66);
    return file;
}

constexpr std::uint32_t R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF;

TEST(BmpReader, bottom_up_rows_come_out_top_first) {
    const auto picture = pictures::DecodeBmp(SmallFile());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 3);
    EXPECT_EQ(picture->height, 2);
    // The row stored second, 2 2 0, is the upper one, so blue blue red comes first.
    EXPECT_EQ(picture->pixels, (std::vector<std::uint32_t>{B, B, R, R, G, B}));
}

TEST(BmpReader, top_down_rows_stay_in_order) {
    const auto picture = pictures::DecodeBmp(SmallFile(true));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixels, (std::vector<std::uint32_t>{R, G, B, B, B, R}));
}

TEST(BmpReader, transparent_index_gives_alpha_zero_and_nothing_else_changes) {
    const auto picture = pictures::DecodeBmp(SmallFile(), 2);
    ASSERT_TRUE(picture);
    // Index 2 is blue; its pixels become 0 altogether, colour as well as alpha.
    EXPECT_EQ(picture->pixels, (std::vector<std::uint32_t>{0, 0, R, R, G, 0}));
}

struct BadCase {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> spoil;
    friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
};

class BmpReaderRefuses : public testing::TestWithParam<BadCase> {};

TEST_P(BmpReaderRefuses, spoilt_file_gives_no_picture) {
    auto file = SmallFile();
    GetParam().spoil(file);
    EXPECT_FALSE(pictures::DecodeBmp(file));
}

// Each case breaks one rule. Sixteen palette entries from offset 54 would reach 118 in a file cut
// to 70 bytes, while the pixel offset 66 still lies inside it; index 5 has no entry among three
// colours; 17 colours exceed the 16 that four bits can number.
INSTANTIATE_TEST_SUITE_P(
    BmpReader, BmpReaderRefuses,
    testing::Values(
        BadCase{"empty", [](auto& f) { f.clear(); }},
        BadCase{"not_bm", [](auto& f) { f[1] = 'X'; }},
        BadCase{"pixels_cut_short", [](auto& f) { f.resize(f.size() - 1); }},
        BadCase{"header_cut_short", [](auto& f) { f.resize(30); }},
        BadCase{"pixel_offset_beyond_the_end", [](auto& f) { Put(f, 10, 0xFFFFFFF0u, 4); }},
        BadCase{"palette_beyond_the_end", [](auto& f) { Put(f, 46, 16, 4); f.resize(70); }},
        BadCase{"index_outside_the_palette", [](auto& f) { f[66] = 0x05; }},
        BadCase{"compressed", [](auto& f) { Put(f, 30, 2, 4); }},
        BadCase{"unknown_depth", [](auto& f) { Put(f, 28, 5, 2); }},
        BadCase{"zero_width", [](auto& f) { Put(f, 18, 0, 4); }},
        BadCase{"huge_height", [](auto& f) { Put(f, 22, 0x40000000u, 4); }},
        BadCase{"more_colours_than_the_depth_holds", [](auto& f) { Put(f, 46, 17, 4); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
