// Cutting texts by characters, and the pixels a wide-pen hollow rectangle covers.
#include "winops/frame_ring.h"
#include "winops/text_cut.h"

#include <gtest/gtest.h>

#include <string>

#include "helper/edge_pixels.h"

namespace winops {
namespace {

// The ß takes two bytes, so the word has 9 characters in 10 bytes. Asking for 6 stops before the
// ß, asking for 7 takes both its bytes.
TEST(TextCut, counts_and_cuts_characters_never_inside_a_sequence) {
    EXPECT_EQ(CharCount("Schließen"), 9u);
    EXPECT_EQ(FirstChars("Schließen", 5), "Schli");
    EXPECT_EQ(FirstChars("Schließen", 6), "Schlie");
    EXPECT_EQ(FirstChars("Schließen", 7), "Schließ");
    EXPECT_EQ(FirstChars("ab", 10), "ab");
    // A cut sequence at the end of a text counts as one character and is kept whole or not at all.
    EXPECT_EQ(CharCount("a\xC3"), 2u);
    EXPECT_EQ(FirstChars("\xE2\x82\xAC\xE2\x82\xAC", 1), "\xE2\x82\xAC");
}

// The size counts characters and keeps one place back, as for a terminating zero: 255 gives 254.
TEST(TextCut, a_query_buffer_gets_at_most_size_minus_one_characters) {
    std::string long_text(300, 'x');
    std::string buffer(255, ' ');
    EXPECT_EQ(CopyToQueryBuffer(long_text, buffer, 255), 254);
    EXPECT_EQ(buffer.substr(0, 254), std::string(254, 'x'));

    // 254 of these take 508 bytes, more than the 255 the buffer starts with, so the buffer has to
    // grow for the comparison to hold.
    std::string umlauts;
    for (int i = 0; i < 300; ++i) umlauts += "ä";
    buffer.assign(255, ' ');
    EXPECT_EQ(CopyToQueryBuffer(umlauts, buffer, 255), 254);
    EXPECT_EQ(FirstChars(buffer, 254), FirstChars(umlauts, 254));

    // Blanked again so that a count of 0 can be seen to leave the buffer untouched.
    buffer.assign(255, ' ');
    EXPECT_EQ(CopyToQueryBuffer("", buffer, 255), 0);
    EXPECT_EQ(buffer, std::string(255, ' '));
}

using fensterlot::testing::Covered;
using fensterlot::testing::EdgeBand;

// Covered counts a pixel once per rectangle over it: equal to the band, every pixel of the band
// is covered exactly once and no other pixel is.
TEST(FrameRing, covers_the_edge_band_inside_the_clip_once_each) {
    // Pen 3 centred on the outermost pixels: two pixels of band inside a 20 x 10 context.
    EXPECT_EQ(Covered(FrameRing(0, 0, 20, 10, 3, 20, 10)), EdgeBand({0, 0, 20, 10}, 3));
    // Clipped to a narrower context: the part of the band inside it, no edge along the clip.
    EXPECT_EQ(Covered(FrameRing(0, 0, 20, 10, 3, 12, 10)), [] {
        auto band = EdgeBand({0, 0, 20, 10}, 3);
        std::erase_if(band, [](const auto& p) { return p.x >= 12; });
        return band;
    }());
}

TEST(FrameRing, a_rectangle_smaller_than_the_pen_is_covered_once_and_stays_inside) {
    // A pen of 7 reaches 4 pixels in: every pixel of a rectangle 3 high.
    for (int w : {1, 2, 3, 4, 5}) EXPECT_EQ(Covered(FrameRing(0, 0, w, 3, 7, w, 3)), EdgeBand({0, 0, w, 3}, 7)) << w;
}

TEST(FrameRing, an_empty_rectangle_covers_nothing) {
    EXPECT_TRUE(FrameRing(0, 0, 0, 0, 3, 100, 100).empty());
    // The right edge, 4, lies left of the left edge, 5. The next line has a proper rectangle but a
    // clip without area.
    EXPECT_TRUE(FrameRing(5, 5, 4, 9, 3, 100, 100).empty());
    EXPECT_TRUE(FrameRing(0, 0, 10, 10, 3, 0, 0).empty());
}

}  // namespace
}  // namespace winops
