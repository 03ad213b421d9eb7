// Reading fensterlot-info's arguments: the commands, the handle forms and wrong usage.
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <string>
#include <vector>

#include "cli/handle_argument.h"
#include "cli/window_search.h"

namespace cli {
namespace {

// The arguments are taken by value so that a test can pass a braced list. The vector is gone when
// this returns, but its views point at string literals, so whatever the result keeps of their
// characters stays valid.
std::variant<Command, UsageError> Parse(std::vector<std::string_view> args) {
    return ParseCommandLine(args);
}

// One text and what must come of it: a handle, or nullopt where the text has to be refused.
struct HandleCase {
    std::string_view text;
    std::optional<winops::Hwnd> handle;
    // Puts the text in quotes, so that a leading blank or an empty text can be seen in a failure's
    // report.
    friend void PrintTo(const HandleCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class HandleArgumentTest : public ::testing::TestWithParam<HandleCase> {};

TEST_P(HandleArgumentTest, reads_decimal_and_hex_handles_and_refuses_the_rest) {
    // Comparing the optionals checks acceptance and value at once: a refused text equals only
    // nullopt, never a handle of 0.
    EXPECT_EQ(ParseHandleArgument(GetParam().text), GetParam().handle) << "text: \"" << GetParam().text << '"';
}

// Decimal texts keep to the signed 32-bit range, so 2147483648 is refused. Hex texts give the bit
// pattern instead: 0xffffff38 is 4294967096 unsigned, and less 2^32 that is -200; 0x100000000
// needs a 33rd bit and is refused. One leading blank is accepted, but not two, nor a trailing one,
// nor a plus sign.
INSTANTIATE_TEST_SUITE_P(
    HandleTexts, HandleArgumentTest,
    ::testing::Values(HandleCase{" 4660", 4660}, HandleCase{"4660", 4660}, HandleCase{"-200", -200},
                      HandleCase{"0", 0}, HandleCase{"0x1234", 0x1234}, HandleCase{"0X1e00003", 0x1e00003},
                      HandleCase{"0xffffff38", -200}, HandleCase{"0x7fffffff", 0x7fffffff},
                      HandleCase{"2147483647", 2147483647}, HandleCase{"-2147483648", INT32_MIN},
                      HandleCase{"0x", std::nullopt}, HandleCase{"0x-12", std::nullopt},
                      HandleCase{"0x+12", std::nullopt}, HandleCase{"0x1g", std::nullopt},
                      HandleCase{"0x100000000", std::nullopt}, HandleCase{"2147483648", std::nullopt},
                      HandleCase{"", std::nullopt}, HandleCase{"  12", std::nullopt},
                      HandleCase{"12 ", std::nullopt}, HandleCase{"+12", std::nullopt},
                      HandleCase{"abc", std::nullopt}, HandleCase{"CE:Desktopwindow", std::nullopt}));

TEST(CommandLineTest, at_reads_the_point_and_json_may_stand_anywhere) {
    // "-5" begins like an option and must still be read as a coordinate, while "--json" behind the
    // operands must not be counted as a third one.
    auto parsed = Parse({"at", "-5", "700", "--json"});
    // The ASSERT ends the test on a usage error; without it the std::get below would throw
    // std::bad_variant_access instead of reporting which check failed.
    ASSERT_TRUE(std::holds_alternative<Command>(parsed));
    const Command& command = std::get<Command>(parsed);
    EXPECT_EQ(command.action, Action::At);
    EXPECT_EQ(command.x, -5);
    EXPECT_EQ(command.y, 700);
    EXPECT_TRUE(command.json);
}

TEST(CommandLineTest, window_takes_a_negative_handle_as_a_handle_not_an_option) {
    // With "--json" in front, the verb is the first argument that is no option, and "-200" must
    // then pass as its operand although "-x" would be refused.
    auto parsed = Parse({"--json", "window", "-200"});
    ASSERT_TRUE(std::holds_alternative<Command>(parsed));
    EXPECT_EQ(std::get<Command>(parsed).action, Action::Window);
    EXPECT_EQ(std::get<Command>(parsed).handle, -200);
}

TEST(CommandLineTest, tree_and_watch_without_handle_mean_the_whole_screen_and_with_one_name_it) {
    // Both verbs follow the same rule of an optional handle, so one body checks them; the trace
    // names the verb that failed.
    for (const auto& [verb, action] : {std::pair{"tree", Action::Tree}, std::pair{"watch", Action::Watch}}) {
        SCOPED_TRACE(verb);
        auto root = Parse({verb});
        ASSERT_TRUE(std::holds_alternative<Command>(root));
        EXPECT_EQ(std::get<Command>(root).action, action);
        // No handle has to be nullopt and not 0, because "0" is itself a text that parses to a
        // handle.
        EXPECT_FALSE(std::get<Command>(root).handle.has_value());
        EXPECT_FALSE(std::get<Command>(root).json);

        auto named = Parse({verb, "0x400001", "--json"});
        ASSERT_TRUE(std::holds_alternative<Command>(named));
        EXPECT_EQ(std::get<Command>(named).action, action);
        EXPECT_EQ(std::get<Command>(named).handle, 0x400001);
        EXPECT_TRUE(std::get<Command>(named).json);
    }
}

// The handle's text as written, for the messages, beside its value.
TEST(CommandLineTest, the_handle_commands_keep_the_handle_as_written) {
    // The expected text has no field of its own: it is the last argument, so every case must put
    // its handle last, after any option.
    struct Case {
        std::vector<std::string_view> args;
        Action action;
        winops::Hwnd handle;
    };
    // The spellings are chosen so that a text rebuilt from the value would differ: mixed case in
    // 0xDEADbeef, whose value is negative as a signed handle, and the leading blank in " 4660".
    for (const Case& k : {Case{{"window", "0xDEADbeef"}, Action::Window, static_cast<winops::Hwnd>(0xdeadbeef)},
                          Case{{"--json", "ancestors", " 4660"}, Action::Ancestors, 4660},
                          Case{{"tree", "-200"}, Action::Tree, -200},
                          Case{{"watch", "0x1E00003"}, Action::Watch, 0x1e00003},
                          Case{{"props", "--json", "0x400001"}, Action::Props, 0x400001}}) {
        auto parsed = Parse(k.args);
        ASSERT_TRUE(std::holds_alternative<Command>(parsed)) << k.args.back();
        EXPECT_EQ(std::get<Command>(parsed).action, k.action);
        EXPECT_EQ(std::get<Command>(parsed).handle, k.handle);
        EXPECT_EQ(std::get<Command>(parsed).handleText, k.args.back());
    }
    // Where no handle was given, its text is empty.
    EXPECT_EQ(std::get<Command>(Parse({"tree"})).handleText, "");
    // Unlike tree and watch, ancestors needs exactly one handle: none, two, and a word that is no
    // number are all refused.
    for (auto args : {std::vector<std::string_view>{"ancestors"}, {"ancestors", "1", "2"}, {"ancestors", "x"}})
        EXPECT_TRUE(std::holds_alternative<UsageError>(Parse(args))) << ::testing::PrintToString(args);
}

TEST(CommandLineTest, help_and_version_win_over_everything_else) {
    // The second and third lists would be usage errors without the help option: "x" is no handle
    // and "bogus" no command. Help therefore has to be found before the rest is judged.
    for (auto args : {std::vector<std::string_view>{"--help"}, {"tree", "x", "-h"}, {"bogus", "--help"}}) {
        auto parsed = Parse(args);
        ASSERT_TRUE(std::holds_alternative<Command>(parsed));
        EXPECT_EQ(std::get<Command>(parsed).action, Action::Help);
    }
    auto version = Parse({"--version"});
    ASSERT_TRUE(std::holds_alternative<Command>(version));
    EXPECT_EQ(std::get<Command>(version).action, Action::Version);
}

TEST(CommandLineTest, wrong_usage_is_refused_with_a_message) {
    // Some entries are well-formed and still wrong. 40000 is a number, but coordinates have a
    // narrower range than handles, where 0x400001 is accepted. The options of find and pointer are
    // refused with other commands, even when the operands are right, as in "at 1 2 --shift". The
    // broken patterns show that find's expressions are checked while the arguments are read,
    // before any window is looked at.
    const std::vector<std::vector<std::string_view>> wrong{
        {},
        {"--json"},
        {"frobnicate"},
        {"at", "1"},
        {"at", "1", "2", "3"},
        {"at", "1", "y"},
        {"at", "40000", "1"},
        {"at", "+1", "1"},
        {"window"},
        {"window", "1", "2"},
        {"window", "0xZZ"},
        {"tree", "1", "2"},
        {"tree", "fenster"},
        {"watch", "1", "2"},
        {"watch", "fenster"},
        {"watch", "--follow"},
        {"--jsn", "tree"},
        {"-x", "tree"},
        {"props"},
        {"props", "1", "2"},
        {"find", "xterm"},
        {"find", "--name"},
        {"find", "--pid", "0"},
        {"find", "--pid", "12a"},
        {"find", "--class", "[a-"},
        {"find", "--name", "(ab"},
        {"find", "--instance", "x{2,1}"},
        {"find", "--shift"},
        {"tree", "--all"},
        {"window", "1", "-i"},
        {"tree", "--name", "x"},
        {"pointer", "1"},
        {"at", "1", "2", "--shift"},
    };
    for (const auto& args : wrong) {
        auto parsed = Parse(args);
        ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << "args: " << ::testing::PrintToString(args);
        EXPECT_FALSE(std::get<UsageError>(parsed).message.empty());
        // The message has no line end, not even a final one, so whoever prints it decides on the
        // line.
        EXPECT_EQ(std::get<UsageError>(parsed).message.find('\n'), std::string::npos);
    }
}

TEST(CommandLineTest, find_reads_its_conditions_in_either_form_and_pointer_its_shift) {
    // An option that needs a value takes the next argument whole, so "-Editor$" is no option and
    // "a=b" is not split at its equals sign. Only an argument that starts with the option's name,
    // such as "--class=XTerm", is divided there.
    auto parsed = Parse({"find", "--name", "-Editor$", "--class=XTerm", "-i", "--pid", "4711", "--instance", "a=b", "--all"});
    ASSERT_TRUE(std::holds_alternative<Command>(parsed));
    const Command& find = std::get<Command>(parsed);
    EXPECT_EQ(find.action, Action::Find);
    EXPECT_EQ(find.find.name, "-Editor$");  // the value, whatever it looks like
    EXPECT_EQ(find.find.className, "XTerm");
    EXPECT_EQ(find.find.instance, "a=b");
    EXPECT_EQ(find.find.pid, 4711);
    EXPECT_TRUE(find.find.all);
    EXPECT_TRUE(find.find.ignoreCase);
    const Command plain = std::get<Command>(Parse({"find"}));
    // Conditions not given are absent, which is not the same as an empty pattern: an absent one
    // asks nothing of a window.
    EXPECT_FALSE(plain.find.name || plain.find.className || plain.find.instance || plain.find.pid);
    EXPECT_FALSE(plain.find.all || plain.find.ignoreCase);
    EXPECT_TRUE(std::get<Command>(Parse({"pointer", "--shift"})).shift);
    EXPECT_FALSE(std::get<Command>(Parse({"--json", "pointer"})).shift);
}

TEST(CommandLineTest, a_pattern_that_is_none_is_named_with_what_is_wrong_in_german) {
    // The message names the option, repeats the pattern as typed and gives the reason in fixed
    // German words; the what() of a std::regex_error differs between standard libraries and could
    // not be compared like this.
    const auto parsed = Parse({"find", "--name", "(ab"});
    ASSERT_TRUE(std::holds_alternative<UsageError>(parsed));
    EXPECT_EQ(std::get<UsageError>(parsed).message,
              "kein gültiger regulärer Ausdruck für --name »(ab«: runde Klammern ( ) passen nicht zueinander");
    const auto bracket = Parse({"find", "--class", "[a"});
    ASSERT_TRUE(std::holds_alternative<UsageError>(bracket));
    // Only the telling words are compared here; the frame around them is covered by the message
    // above.
    EXPECT_NE(std::get<UsageError>(bracket).message.find("eckige Klammern"), std::string::npos);
}

// std::regex reads a repeat's count and a back reference into a long without a bound: a number
// of more than 9 digits there is refused before it sees it, digits anywhere else are text.
TEST(CommandLineTest, a_pattern_with_a_count_past_nine_digits_is_refused_and_long_numbers_elsewhere_are_text) {
    // Here only the scan for long numbers is asked, not whether the pattern is valid.
    struct Case {
        const char* pattern;
        bool overlong;
    };
    // The limit lies between nine digits, which pass, and ten, which do not, and each number in
    // the braces is measured by itself: in a{1,1234567890} the second is too long. A brace behind
    // a backslash is plain text, so the digits after it are not a count. "a{" checks that the scan
    // copes with a brace that nothing follows.
    for (const Case& c : {Case{"a{1234567890}", true}, Case{"a{1,1234567890}", true}, Case{"(a)\\12345678901", true},
                          Case{"a{123456789}", false}, Case{"Rechnung 12345678901234", false},
                          Case{"\\{12345678901}", false}, Case{"a{", false}}) {
        EXPECT_EQ(HasOverlongNumber(c.pattern), c.overlong) << c.pattern;
    }
    // The same rule through the whole parser: the scan's refusal must arrive as a usage error with
    // its own reason.
    const auto parsed = Parse({"find", "--name", "x{99999999999999999999}"});
    ASSERT_TRUE(std::holds_alternative<UsageError>(parsed));
    EXPECT_EQ(std::get<UsageError>(parsed).message,
              "kein gültiger regulärer Ausdruck für --name »x{99999999999999999999}«: eine Zahl in { } oder nach \\ "
              "mit mehr als 9 Ziffern");
    EXPECT_TRUE(std::holds_alternative<Command>(Parse({"find", "--name", "Rechnung 12345678901234"})));
}

// Another program's WM_CLASS may hold a megabyte: a pattern sees as much of it as of a text, and
// the search neither runs the stack out nor finds what lies past that.
TEST(CommandLineTest, a_pattern_sees_the_first_bytes_of_a_field_however_long_it_is) {
    const std::string instance = std::string(200000, 'a') + "x";
    SearchedWindow window;
    window.instance = instance;
    // The filters below do not ask for all windows, so this one has to count as a program's
    // window; otherwise it could be passed over whatever the pattern says.
    window.client = true;
    struct Case {
        const char* pattern;
        bool matches;
    };
    // The last two cases fix the length: 254 times "a" is found at the start and 255 times is not,
    // so the pattern sees 254 of the 200000. The "x" at the very end is out of sight, which is why
    // the first two find nothing.
    for (const Case& c : {Case{"a*x", false}, Case{".*x$", false}, Case{"^a{254}", true}, Case{"^a{255}", false}}) {
        FindFilter filter;
        filter.instance = c.pattern;
        // Make returns something other than a search when a pattern cannot be used, so the kind of
        // result is checked before Matches is called.
        const auto search = WindowSearch::Make(filter);
        ASSERT_TRUE(std::holds_alternative<WindowSearch>(search)) << c.pattern;
        EXPECT_EQ(std::get<WindowSearch>(search).Matches(window), c.matches) << c.pattern;
    }
}

TEST(CommandLineTest, a_double_dash_ends_the_options) {
    auto parsed = Parse({"window", "--", "--json"});
    ASSERT_TRUE(std::holds_alternative<UsageError>(parsed));  // "--json" is taken as the handle
    // A double dash before the verb does not hide the verb; it only stops the arguments after it
    // from being read as options.
    auto negative = Parse({"--", "window", "-1"});
    ASSERT_TRUE(std::holds_alternative<Command>(negative));
    EXPECT_EQ(std::get<Command>(negative).handle, -1);
}

}  // namespace
}  // namespace cli
