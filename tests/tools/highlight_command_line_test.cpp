// fensterlot-highlight's arguments: the duration is a plain decimal number of seconds from 0 to 3600, and nothing else.
#include "tools/highlight_command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tools {
namespace {

// Checks how ParseSeconds and ParseHighlightCommandLine turn argument text into a duration, a
// handle and a request. The table pairs each text with the value it must give, or with nullopt
// where the parser must refuse it, and one parameterised test runs through it. A separate test
// hands whole argument lists to the command line parser, with and without a duration. PrintTo puts
// quotes round the text, so that blanks and the empty string show in a failure.
struct SecondsCase {
    std::string_view text;
    std::optional<double> seconds;
    friend void PrintTo(const SecondsCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class SecondsTest : public ::testing::TestWithParam<SecondsCase> {};

TEST_P(SecondsTest, takes_plain_decimal_numbers_within_the_limits_and_refuses_the_rest) {
    const auto seconds = ParseSeconds(GetParam().text);
    // The assertion ends the test on a mismatch, so the expected optional holds a value wherever
    // it is dereferenced below.
    ASSERT_EQ(seconds.has_value(), GetParam().seconds.has_value());
    if (seconds) {
        EXPECT_DOUBLE_EQ(*seconds, *GetParam().seconds);
    }
}

// 3599.9999999999 must give nine decimals, not ten: the two values lie 9e-10 apart, far more than
// EXPECT_DOUBLE_EQ forgives near 3600 (about 1.8e-12). An excess in that tenth decimal still
// counts against the limit, so 3600.0000000001 is refused.
INSTANTIATE_TEST_SUITE_P(
    Durations, SecondsTest,
    ::testing::Values(SecondsCase{"2", 2}, SecondsCase{"0", 0}, SecondsCase{"0.5", 0.5}, SecondsCase{".25", 0.25},
                      SecondsCase{"2.", 2}, SecondsCase{"007", 7}, SecondsCase{"3600", 3600},
                      SecondsCase{"3600.000", 3600}, SecondsCase{"0000000000000000001.5", 1.5},
                      SecondsCase{"3599.9999999999", 3599.999999999},
                      // Past the limit, by a little or a lot.
                      SecondsCase{"3600.0000000001", std::nullopt}, SecondsCase{"3601", std::nullopt},
                      SecondsCase{"99999999999999999999", std::nullopt},
                      // What strtod would take: hex, exponents, signs, blanks, infinity.
                      SecondsCase{"0x10", std::nullopt}, SecondsCase{"1e-300", std::nullopt},
                      SecondsCase{"1E2", std::nullopt}, SecondsCase{"-1", std::nullopt},
                      SecondsCase{"+1", std::nullopt}, SecondsCase{" 1", std::nullopt},
                      SecondsCase{"1 ", std::nullopt}, SecondsCase{"inf", std::nullopt},
                      SecondsCase{"nan", std::nullopt},
                      // A German decimal comma, two points, nothing.
                      SecondsCase{"0,5", std::nullopt}, SecondsCase{"1.2.3", std::nullopt},
                      SecondsCase{".", std::nullopt}, SecondsCase{"", std::nullopt}));

TEST(HighlightCommandLine, reads_the_handle_as_every_program_does_and_the_duration_after_it) {
    // After "--" the text -200 is a handle and not an option.
    const std::vector<std::string_view> args{"--", "-200", "0.5"};
    const auto parsed = ParseHighlightCommandLine(args);
    ASSERT_TRUE(std::holds_alternative<HighlightCommand>(parsed));
    const HighlightCommand& command = std::get<HighlightCommand>(parsed);
    EXPECT_EQ(command.request, cli::Request::Work);
    EXPECT_EQ(command.hwnd, -200);
    EXPECT_EQ(command.handleText, "-200");
    EXPECT_DOUBLE_EQ(command.seconds, 0.5);

    // Without a second argument the duration falls back to kDefaultSeconds.
    const std::vector<std::string_view> bare{"0x1e00003"};
    const auto defaulted = ParseHighlightCommandLine(bare);
    ASSERT_TRUE(std::holds_alternative<HighlightCommand>(defaulted));
    EXPECT_EQ(std::get<HighlightCommand>(defaulted).hwnd, 0x1e00003);
    EXPECT_DOUBLE_EQ(std::get<HighlightCommand>(defaulted).seconds, kDefaultSeconds);
}

}  // namespace
}  // namespace tools
