// The committed picture files and the pictures built into the program: sizes, depths, content.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <set>
#include <string>

#include "pictures/bmp_reader.h"
#include "pictures/conventions.h"
#include "pictures/picture_files.h"
#include "pictures/pictures.h"

namespace {

using test_pictures::At;
using test_pictures::kOpaqueBlack;
using test_pictures::kOpaqueWhite;
using test_pictures::PictureFile;
using test_pictures::ReadFile;

// Checks the picture files in the source tree and the pictures the program returns, down to single
// pixels. Pixels are 32-bit values with alpha in the top byte, so a shift by 24 tells transparent
// from opaque. File headers are checked against a table of sizes, the icon and the About picture
// by their colours, the .ico file byte by byte against the icon, and the outline pictures as rows
// and columns of letters.
constexpr std::uint32_t kLightGrey = 0xFFC0C0C0;
constexpr std::uint32_t kDarkGrey = 0xFF808080;

struct FileCase {
    const char* name;
    int width, height, bitsPerPixel, minColours, maxColours;
    friend void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }
};

class PictureFileTest : public testing::TestWithParam<FileCase> {};


TEST_P(PictureFileTest, file_has_the_stated_size_and_colour_depth) {
    const FileCase& c = GetParam();
    const auto info = pictures::ReadBmpInfo(ReadFile(PictureFile(c.name)));
    ASSERT_TRUE(info) << c.name;
    EXPECT_EQ(info->width, c.width);
    EXPECT_EQ(info->height, c.height);
    EXPECT_EQ(info->bitsPerPixel, c.bitsPerPixel);
    // The palette size is checked as a range; equal bounds, as for icon.bmp, demand an exact
    // number.
    EXPECT_GE(info->paletteColours, c.minColours);
    EXPECT_LE(info->paletteColours, c.maxColours);
}

INSTANTIATE_TEST_SUITE_P(Pictures, PictureFileTest,
                         testing::Values(FileCase{"about.bmp", 274, 182, 8, 16, 32},
                                         FileCase{"icon.bmp", 32, 32, 4, 16, 16},
                                         FileCase{"outline_plus.bmp", 13, 13, 4, 2, 16},
                                         FileCase{"outline_minus.bmp", 13, 13, 4, 2, 16},
                                         FileCase{"outline_leaf.bmp", 13, 13, 4, 2, 16},
                                         FileCase{"outline_open.bmp", 13, 13, 4, 2, 16},
                                         FileCase{"outline_closed.bmp", 13, 13, 4, 2, 16}),
                         [](const auto& info) {
                             // GoogleTest allows no dot in a test name, so "outline_plus.bmp"
                             // becomes "outline_plus".
                             std::string name = info.param.name;
                             return name.substr(0, name.find('.'));
                         });

TEST(Pictures, built_in_pictures_are_the_committed_files) {
    EXPECT_EQ(pictures::AboutPicture().pixels, pictures::DecodeBmp(ReadFile(PictureFile("about.bmp")))->pixels);
    EXPECT_EQ(pictures::OutlinePictures().leaf.pixels,
              pictures::DecodeBmp(ReadFile(PictureFile("outline_leaf.bmp")))->pixels);
}

TEST(Pictures, icon_is_black_binoculars_with_grey_highlights_on_a_transparent_background) {
    const forms::Picture icon = pictures::ProgramIcon();
    ASSERT_EQ(icon.width, 32);
    ASSERT_EQ(icon.height, 32);
    // The four corners and the middle of the top and bottom edges must be see-through.
    for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}, {15, 0}, {15, 31}})
        EXPECT_EQ(At(icon, x, y) >> 24, 0u) << "corner or edge " << x << "," << y;
    std::set<std::uint32_t> opaque;
    int transparent = 0;
    for (std::uint32_t p : icon.pixels) {
        if (p >> 24 == 0) ++transparent;
        else opaque.insert(p);
    }
    // More than a quarter of the icon, 256 of its 1024 pixels, has to be transparent.
    EXPECT_GT(transparent, 32 * 32 / 4);
    EXPECT_EQ(opaque, (std::set<std::uint32_t>{kOpaqueBlack, kDarkGrey, kLightGrey}));
}

TEST(Pictures, icon_file_marks_its_background_with_the_transparent_palette_index) {
    const auto file = ReadFile(PictureFile("icon.bmp"));
    // Decoded without a transparent index the background keeps its palette colour. Decoded again
    // with the index, the same bytes must give the built-in icon.
    const auto opaque = pictures::DecodeBmp(file);
    ASSERT_TRUE(opaque);
    EXPECT_EQ(At(*opaque, 0, 0), 0xFFFF00FFu) << "magenta, palette index " << pictures::kIconTransparentIndex;
    EXPECT_EQ(pictures::DecodeBmp(file, pictures::kIconTransparentIndex)->pixels, pictures::ProgramIcon().pixels);
}

TEST(Pictures, about_picture_is_plain_background_under_the_ok_button) {
    const forms::Picture about = pictures::AboutPicture();
    ASSERT_EQ(about.width, 274);
    ASSERT_EQ(about.height, 182);
    // OK covers 2700,2280 1365x375 twips: pixels 180..270, 152..176; a few pixels round it too.
    for (int y = 148; y < 180; ++y)
        for (int x = 176; x < 272; ++x) ASSERT_EQ(At(about, x, y), kLightGrey) << "at " << x << "," << y;
    // The rest is not empty: the name, the texts and the logo are drawn.
    int ink = 0;
    // The comparison counts as 0 or 1, so ink is the number of pixels that differ from the
    // background.
    for (std::uint32_t p : about.pixels) ink += p != kLightGrey;
    EXPECT_GT(ink, 2000);
}

// The Windows icon file: one 32x32 image of 32-bit pixels, bottom-up, then its mask.
TEST(Pictures, windows_icon_file_shows_the_program_icon_with_its_mask) {
    const auto file = ReadFile(test_pictures::SourceFile("packaging/fensterlot.ico"));
    // Reads a number stored lowest byte first, starting from its highest byte: 40 00 becomes 64 in
    // decimal. at() throws past the end, so a wrong offset in the file cannot cause a stray read.
    const auto le = [&file](std::size_t at, int bytes) {
        std::uint32_t value = 0;
        for (int i = bytes; i-- > 0;) value = (value << 8) | file.at(at + static_cast<std::size_t>(i));
        return value;
    };
    // Six bytes of directory header and one entry of sixteen, which the fixed offsets below need.
    ASSERT_GE(file.size(), 22u);
    EXPECT_EQ(le(2, 2), 1u) << "an icon";
    ASSERT_EQ(le(4, 2), 1u) << "one image";
    EXPECT_EQ(file[6], 32);
    EXPECT_EQ(file[7], 32);
    EXPECT_EQ(le(12, 2), 32u) << "bits per pixel";
    const std::size_t image = le(18, 4);
    // Offset 18 holds where the image begins and 14 its length; together they must end exactly at
    // the end of the file.
    ASSERT_EQ(image + le(14, 4), file.size());
    // An icon's info header states twice the visible height, here 32 rows of colour and 32 of
    // mask.
    EXPECT_EQ(le(image + 8, 4), 64u) << "the height counts pixels and mask";
    const forms::Picture icon = pictures::ProgramIcon();
    // The colours follow the 40-byte info header and take 4096 bytes; the mask comes straight
    // after them.
    const std::size_t pixels = image + 40, mask = pixels + 32 * 32 * 4;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Rows are stored from the bottom, so y 0 is stored row 31.
            const auto row = static_cast<std::size_t>(31 - y);
            const std::uint32_t got = le(pixels + (row * 32 + static_cast<std::size_t>(x)) * 4, 4);
            // A mask row is 32 bits in four bytes with the leftmost pixel in the highest bit: x 10
            // is byte 1, bit 5. A set bit means transparent.
            const bool masked = (file.at(mask + row * 4 + static_cast<std::size_t>(x / 8)) >> (7 - x % 8)) & 1;
            const std::uint32_t want = At(icon, x, y);
            ASSERT_EQ(masked, want >> 24 == 0) << "at " << x << "," << y;
            if (want >> 24) {
                ASSERT_EQ(got, want) << "at " << x << "," << y;
            }
        }
}

// Rows or columns of the outline pictures as letters: W white, B black, others '?'.
std::string Row(const forms::Picture& p, int y) {
    // A colour other than pure white or black turns into '?', which none of the expected strings
    // contains.
    std::string s;
    for (int x = 0; x < p.width; ++x) s += At(p, x, y) == kOpaqueWhite ? 'W' : At(p, x, y) == kOpaqueBlack ? 'B' : '?';
    return s;
}
std::string Column(const forms::Picture& p, int x) {
    std::string s;
    for (int y = 0; y < p.height; ++y) s += At(p, x, y) == kOpaqueWhite ? 'W' : At(p, x, y) == kOpaqueBlack ? 'B' : '?';
    return s;
}

TEST(OutlinePictures, plus_is_nine_across_with_arms_three_thick_outlined_black_filled_white) {
    const forms::Picture plus = pictures::OutlinePictures().plus;
    EXPECT_EQ(Row(plus, 6), "WWBWWWWWWWBWW");
    EXPECT_EQ(Column(plus, 6), "WWBWWWWWWWBWW");
    // One row above the middle: the black edge of the horizontal arm, broken by the white inside
    // of the vertical one.
    EXPECT_EQ(Row(plus, 5), "WWBBBWWWBBBWW");
    EXPECT_EQ(Row(plus, 2), "WWWWWBBBWWWWW");
    EXPECT_EQ(Row(plus, 1), "WWWWWWWWWWWWW");
    // Row y equal to column y for all 13 values means the picture is its own mirror image along
    // the diagonal, so the row checks above hold for the columns too.
    for (int y = 0; y < 13; ++y) EXPECT_EQ(Row(plus, y), Column(plus, y)) << "symmetric about the diagonal, " << y;
}

TEST(OutlinePictures, minus_is_a_bar_nine_by_three_outlined_black_filled_white) {
    const forms::Picture minus = pictures::OutlinePictures().minus;
    EXPECT_EQ(Row(minus, 5), "WWBBBBBBBBBWW");
    EXPECT_EQ(Row(minus, 6), "WWBWWWWWWWBWW");
    EXPECT_EQ(Row(minus, 7), "WWBBBBBBBBBWW");
    for (int y : {0, 4, 8, 12}) EXPECT_EQ(Row(minus, y), "WWWWWWWWWWWWW");
}

struct ColoursCase {
    const char* name;
    // A pointer to member, so that one test body can pick any of the outline pictures from the
    // set.
    forms::Picture forms::OutlinePictures::*picture;
    std::set<std::uint32_t> colours;  // besides black and white
    friend void PrintTo(const ColoursCase& c, std::ostream* os) { *os << c.name; }
};

class OutlineColoursTest : public testing::TestWithParam<ColoursCase> {};

TEST_P(OutlineColoursTest, picture_is_thirteen_square_opaque_on_white_in_its_colours) {
    const forms::Picture picture = pictures::OutlinePictures().*GetParam().picture;
    ASSERT_EQ(picture.width, 13);
    ASSERT_EQ(picture.height, 13);
    EXPECT_EQ(At(picture, 0, 0), kOpaqueWhite);
    std::set<std::uint32_t> colours(picture.pixels.begin(), picture.pixels.end());
    // Has to come before the erase, which says nothing when the colour is absent. White needs no
    // such check, as the corner pixel has already shown it.
    EXPECT_TRUE(colours.contains(kOpaqueBlack));
    colours.erase(kOpaqueBlack);
    colours.erase(kOpaqueWhite);
    EXPECT_EQ(colours, GetParam().colours);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, OutlineColoursTest,
    testing::Values(ColoursCase{"plus", &forms::OutlinePictures::plus, {}},
                    ColoursCase{"minus", &forms::OutlinePictures::minus, {}},
                    ColoursCase{"leaf", &forms::OutlinePictures::leaf, {kDarkGrey, 0xFF000080}},
                    ColoursCase{"open", &forms::OutlinePictures::open, {kDarkGrey, 0xFFFFFF00}},
                    ColoursCase{"closed", &forms::OutlinePictures::closed, {kDarkGrey, 0xFFFFFF00}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
