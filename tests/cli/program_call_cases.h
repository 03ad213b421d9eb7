// The cases of the three programs' command lines that need no window system, and what every program must answer to a case: for the tests that run them as programs, on Linux and under Wine.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace fensterlot::testing {

// fensterlot, fensterlot-info and fensterlot-highlight, in the order of a case's calls.
inline const std::array<std::string, 3> kProgramNames{"fensterlot", "fensterlot-info", "fensterlot-highlight"};

// One program's call in a case: its arguments, and a part of the one message it says on stderr
// (empty: it says nothing there).
struct Call {
    std::vector<std::string> arguments;
    std::string says;
};

// "$P" stands for the program's name in what stdout begins with, "$X" for the display of an X
// server of the test's own in the environment.
struct CallCase {
    const char* name;
    std::vector<std::string> environment;  // the window-system variables, in place of the test's own
    int exitCode;
    std::string outBegins;  // what stdout begins with; empty: nothing on stdout
    bool usage;             // the usage lines follow the message
    std::array<std::optional<Call>, 3> calls;  // fensterlot's, fensterlot-info's, fensterlot-highlight's
};

inline void PrintTo(const CallCase& c, std::ostream* out) { *out << c.name; }

inline std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Checks how the program `program` ended on its call of case `c`.
inline void ExpectAnswer(const CallCase& c, const std::string& program, const Call& call, long exitCode,
                         const std::string& out, const std::string& err) {
    EXPECT_EQ(exitCode, c.exitCode) << err;
    const std::string outBegins = Replaced(c.outBegins, "$P", program);
    if (outBegins.empty())
        EXPECT_EQ(out, "");
    else
        EXPECT_EQ(out.rfind(outBegins, 0), 0u) << out;

    const std::string& says = call.says;
    if (says.empty()) {
        EXPECT_EQ(err, "");
    } else {
        const std::string firstLine = err.substr(0, err.find('\n'));
        EXPECT_EQ(firstLine.rfind(program + ": ", 0), 0u) << err;
        EXPECT_NE(firstLine.find(says), std::string::npos) << err;
        const std::string rest = err.substr(std::min(err.size(), firstLine.size() + 1));
        if (c.usage)
            EXPECT_EQ(rest.rfind("Aufruf: " + program, 0), 0u) << err;
        else
            EXPECT_EQ(rest, "") << "more than one line: " << err;
    }
    // Nothing the user typed steers the terminal it is echoed to.
    const std::string both = out + err;
    EXPECT_EQ(both.find_first_of("\x1b\a\r"), std::string::npos) << both;
    EXPECT_EQ(both.find("\u202e"), std::string::npos) << both;
}

// An argument that would retitle the terminal, ring its bell and reverse the line, and how the
// messages show it.
inline const std::string kTerminalControls = "\x1b]0;Titel\a\u202e";
inline const std::string kTerminalControlsShown = "\\e]0;Titel\\x07\\u202e";

// The cases that need no window system: the help and the version, and the wrong calls.
inline std::vector<CallCase> CallsWithoutWindowSystem() {
    return {
        CallCase{"help", {}, 0, "Aufruf: $P", false, {Call{{"--help"}, ""}, Call{{"--help"}, ""}, Call{{"--help"}, ""}}},
        CallCase{"help_short_among_other_words", {}, 0, "Aufruf: $P", false,
                 {Call{{"zwölf", "-h"}, ""}, Call{{"tree", "x", "-h"}, ""}, Call{{"x", "y", "z", "-h"}, ""}}},
        CallCase{"version", {}, 0, "$P " FENSTERLOT_VERSION "\n", false,
                 {Call{{"--version"}, ""}, Call{{"--version"}, ""}, Call{{"--version"}, ""}}},
        CallCase{"unknown_option", {}, 2, "", true,
                 {Call{{"--nonsense"}, "unbekannte Option »--nonsense«"},
                  Call{{"tree", "--nonsense"}, "unbekannte Option »--nonsense«"},
                  Call{{"1", "--nonsense"}, "unbekannte Option »--nonsense«"}}},
        CallCase{"terminal_controls_in_an_option", {}, 2, "", true,
                 {Call{{"--" + kTerminalControls}, "unbekannte Option »--" + kTerminalControlsShown + "«"},
                  Call{{"--" + kTerminalControls}, "unbekannte Option »--" + kTerminalControlsShown + "«"},
                  Call{{"--" + kTerminalControls}, "unbekannte Option »--" + kTerminalControlsShown + "«"}}},
        CallCase{"terminal_controls_in_a_handle", {}, 2, "", true,
                 {Call{{kTerminalControls}, "überzähliges Argument »" + kTerminalControlsShown + "«"},
                  Call{{"window", kTerminalControls}, "»" + kTerminalControlsShown + "« ist kein Fensterhandle"},
                  Call{{kTerminalControls}, "»" + kTerminalControlsShown + "« ist kein Fensterhandle"}}},
        CallCase{"malformed_handle", {}, 2, "", true,
                 {Call{{"zwölf"}, "überzähliges Argument »zwölf«"},
                  Call{{"window", "zwölf"}, "»zwölf« ist kein Fensterhandle (dezimal oder 0x hexadezimal)"},
                  Call{{"0x1g"}, "»0x1g« ist kein Fensterhandle (dezimal oder 0x hexadezimal)"}}},
        CallCase{"surplus_argument", {}, 2, "", true,
                 {Call{{"--", "--help"}, "überzähliges Argument »--help«"},
                  Call{{"window", "1", "2"}, "window braucht genau ein HANDLE"},
                  Call{{"1", "2", "3"}, "überzähliges Argument »3«"}}},
        CallCase{"nothing_to_do", {}, 2, "", true,
                 {std::nullopt, Call{{}, "kein Befehl angegeben"}, Call{{}, "kein HANDLE angegeben"}}},
        CallCase{"watch_with_two_handles", {}, 2, "", true,
                 {std::nullopt, Call{{"watch", "1", "2"}, "watch nimmt höchstens ein HANDLE"}, std::nullopt}},
        CallCase{"watch_with_a_malformed_handle", {}, 2, "", true,
                 {std::nullopt, Call{{"watch", "zwölf"}, "»zwölf« ist kein Fensterhandle (dezimal oder 0x hexadezimal)"},
                  std::nullopt}},
        CallCase{"watch_with_an_unknown_option", {}, 2, "", true,
                 {std::nullopt, Call{{"watch", "--follow"}, "unbekannte Option »--follow«"}, std::nullopt}},
        CallCase{"duration_that_is_no_plain_decimal", {}, 2, "", true,
                 {std::nullopt, std::nullopt, Call{{"1", "0x10"}, "»0x10« ist keine Dauer in Sekunden"}}},
    };
}

}  // namespace fensterlot::testing
