// The output buffer: pieces passed on whole when it fills, large pieces at once, the rest dropped.
#include "cli/output_buffer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace cli {
namespace {

TEST(OutputBufferTest, passes_on_whole_pieces_only_when_full_and_drops_what_it_holds_at_the_end) {
    std::ostringstream out;
    {
        OutputBuffer buffer(out, 10);
        EXPECT_TRUE(buffer.Write("abcd\n"));
        EXPECT_TRUE(buffer.Write("efgh\n"));  // exactly full
        EXPECT_EQ(out.str(), "");
        EXPECT_TRUE(buffer.Write("ij\n"));  // does not fit beside the ten held: they go first
        EXPECT_EQ(out.str(), "abcd\nefgh\n");
        EXPECT_TRUE(buffer.Flush());
        EXPECT_EQ(out.str(), "abcd\nefgh\nij\n");
        EXPECT_TRUE(buffer.Write("kl\n"));
    }
    EXPECT_EQ(out.str(), "abcd\nefgh\nij\n") << "what was held when the buffer went was passed on";
}

TEST(OutputBufferTest, passes_a_piece_larger_than_itself_at_once_after_what_it_holds) {
    std::ostringstream out;
    OutputBuffer buffer(out, 4);
    EXPECT_TRUE(buffer.Write("ab"));
    EXPECT_TRUE(buffer.Write("0123456789"));
    EXPECT_EQ(out.str(), "ab0123456789");
    EXPECT_TRUE(buffer.Write("cd"));
    EXPECT_EQ(out.str(), "ab0123456789");
}

TEST(OutputBufferTest, says_when_the_stream_has_failed) {
    std::ostream closed(nullptr);  // fails every write
    OutputBuffer buffer(closed, 4);
    EXPECT_FALSE(buffer.Write("abcdef"));
    EXPECT_FALSE(buffer.Write("a"));
    EXPECT_FALSE(buffer.Flush());
}

}  // namespace
}  // namespace cli
