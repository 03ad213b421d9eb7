// The committed picture files read by an independent reader, Qt's, beside ours.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <cstdint>

#include "pictures/bmp_reader.h"
#include "pictures/picture_files.h"
#include "pictures/pictures.h"

namespace {

using test_pictures::At;
using test_pictures::PictureFile;
using test_pictures::ReadFile;

// Compares this program's pictures with what Qt's image reader makes of files in the source tree.
// The first test decodes each BMP with both readers, the second sets the desktop PNG against the
// built-in icon. Both compare the sizes before the pixels, since At does no bounds check.
TEST(PicturesByQt, our_reader_agrees_with_qt_on_every_pixel_of_every_file) {
    for (const char* name : {"about.bmp", "icon.bmp", "outline_plus.bmp", "outline_minus.bmp", "outline_leaf.bmp",
                             "outline_open.bmp", "outline_closed.bmp"}) {
        SCOPED_TRACE(name);
        const auto ours = pictures::DecodeBmp(ReadFile(PictureFile(name)));
        ASSERT_TRUE(ours);
        const QImage theirs(QString::fromStdString(PictureFile(name)));
        ASSERT_FALSE(theirs.isNull());
        ASSERT_EQ(theirs.width(), ours->width);
        ASSERT_EQ(theirs.height(), ours->height);
        // No transparent index was passed to our reader, so its pixels are opaque; the alpha bits
        // are set on Qt's side to match.
        for (int y = 0; y < ours->height; ++y)
            for (int x = 0; x < ours->width; ++x)
                ASSERT_EQ(theirs.pixel(x, y) | 0xFF000000u, At(*ours, x, y)) << "at " << x << "," << y;
    }
}

TEST(PicturesByQt, desktop_icon_png_shows_the_program_icon) {
    const QImage png(QString::fromStdString(test_pictures::SourceFile("packaging/fensterlot.png")));
    ASSERT_FALSE(png.isNull());
    ASSERT_TRUE(png.hasAlphaChannel());
    const forms::Picture icon = pictures::ProgramIcon();
    ASSERT_EQ(png.width(), icon.width);
    ASSERT_EQ(png.height(), icon.height);
    for (int y = 0; y < icon.height; ++y)
        for (int x = 0; x < icon.width; ++x) {
            const std::uint32_t want = At(icon, x, y);
            const QRgb got = png.pixel(x, y);
            ASSERT_EQ(static_cast<std::uint32_t>(qAlpha(got)), want >> 24) << "at " << x << "," << y;
            // Where the icon is transparent only the alpha has to agree, because the colour of an
            // invisible pixel has no effect.
            if (want >> 24) {
                ASSERT_EQ(got, want) << "at " << x << "," << y;
            }
        }
}

}  // namespace
