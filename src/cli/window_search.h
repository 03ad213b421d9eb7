// What fensterlot-info find matches a window against: its patterns compiled, and the test of one window.
#pragma once

#include <cstddef>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <variant>

#include "cli/command_line.h"
#include "cli/program_call.h"
#include "winops/records.h"

namespace cli {

// One window as find sees it: none where the window has no text, no class of its own or no
// instance.
struct SearchedWindow {
    std::optional<std::string_view> text;
    std::optional<std::string_view> className;
    std::optional<std::string_view> instance;
    winops::Htask task = 0;
    bool client = false;  // a window a user calls a program's window (X11: with WM_STATE)
};

// How much of each field a pattern sees: what a query buffer takes (winops/records.h).
inline constexpr std::size_t kSearchedBytes = winops::kQueryBufferSize - 1;

class WindowSearch {
public:
    // The filter's patterns compiled; a wrong call, in German, for a pattern that is none.
    static std::variant<WindowSearch, UsageError> Make(const FindFilter& filter);

    // Whether the window meets every condition: a pattern matches somewhere in the first
    // kSearchedBytes of its text (a window without the text matches no pattern for it), the task
    // is the one asked, and the window is a client window unless every window is asked for.
    bool Matches(const SearchedWindow& window) const;
    // Whether the windows' tasks are wanted: asking them may cost a question a window.
    bool WantsTask() const { return pid_.has_value(); }

private:
    std::optional<std::regex> name_, className_, instance_;
    std::optional<winops::Htask> pid_;
    bool all_ = false;
};

// Whether a count of a repeat ("{n}", "{n,m}") or a back reference ("\\n") in the pattern has more
// digits than std::regex reads safely: it reads them into a long without a bound, past which it
// overflows. Make refuses such a pattern before std::regex sees it.
bool HasOverlongNumber(std::string_view pattern);

// The German words for what is wrong with a pattern, after std::regex's error code.
std::string RegexErrorText(std::regex_constants::error_type code);

}  // namespace cli
