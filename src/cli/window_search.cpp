// What fensterlot-info find matches a window against: its patterns compiled, and the test of one window.
#include "cli/window_search.h"

#include <utility>

namespace cli {
namespace {

// A pattern sees the first kSearchedBytes of a field. That is as much as the windows ask of a text
// or a class name, and it keeps the search's depth bounded: std::regex recurses for each
// character it passes, and another program's WM_CLASS may hold a megabyte.
bool Search(const std::optional<std::regex>& pattern, const std::optional<std::string_view>& text) {
    if (!pattern) return true;
    if (!text) return false;
    const std::string_view searched = text->substr(0, kSearchedBytes);
    return std::regex_search(searched.begin(), searched.end(), *pattern);
}

// The digits that start at `at`.
std::size_t DigitsAt(std::string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    return end - at;
}

}  // namespace

bool HasOverlongNumber(std::string_view pattern) {
    constexpr std::size_t kMostDigits = 9;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '\\') {
            if (DigitsAt(pattern, i + 1) > kMostDigits) return true;
            ++i;  // the escaped character is no brace
        } else if (pattern[i] == '{') {
            const std::size_t low = DigitsAt(pattern, i + 1);
            if (low > kMostDigits) return true;
            const std::size_t comma = i + 1 + low;
            if (comma < pattern.size() && pattern[comma] == ',' && DigitsAt(pattern, comma + 1) > kMostDigits)
                return true;
        }
    }
    return false;
}

std::string RegexErrorText(std::regex_constants::error_type code) {
    using namespace std::regex_constants;
    switch (code) {
        case error_collate: return "ungültiger Name eines Sortierelements";
        case error_ctype: return "ungültiger Name einer Zeichenklasse";
        case error_escape: return "ungültige Folge nach \\ oder \\ am Ende";
        case error_backref: return "Rückverweis auf eine Gruppe, die es nicht gibt";
        case error_brack: return "eckige Klammern [ ] passen nicht zueinander";
        case error_paren: return "runde Klammern ( ) passen nicht zueinander";
        case error_brace: return "geschweifte Klammern { } passen nicht zueinander";
        case error_badbrace: return "ungültige Anzahl in { }";
        case error_range: return "ungültiger Bereich in [ ]";
        case error_space: return "zu wenig Speicher für den Ausdruck";
        case error_badrepeat: return "*, +, ? oder { } ohne etwas, das sich wiederholen ließe";
        case error_complexity: return "der Vergleich wäre zu aufwendig";
        case error_stack: return "zu wenig Speicher für den Vergleich";
        default: return "kein gültiger Ausdruck";
    }
}

std::variant<WindowSearch, UsageError> WindowSearch::Make(const FindFilter& filter) {
    WindowSearch search;
    auto flags = std::regex_constants::ECMAScript;
    if (filter.ignoreCase) flags |= std::regex_constants::icase;
    const std::pair<const std::optional<std::string>*, std::optional<std::regex>*> patterns[] = {
        {&filter.name, &search.name_}, {&filter.className, &search.className_}, {&filter.instance, &search.instance_}};
    const std::string_view options[] = {"--name", "--class", "--instance"};
    for (std::size_t i = 0; i < std::size(patterns); ++i) {
        const auto& [text, compiled] = patterns[i];
        if (!*text) continue;
        if (HasOverlongNumber(**text))
            return UsageError{"kein gültiger regulärer Ausdruck für " + std::string(options[i]) + " " + Quoted(**text) +
                              ": eine Zahl in { } oder nach \\ mit mehr als 9 Ziffern"};
        try {
            compiled->emplace(**text, flags);
        } catch (const std::regex_error& error) {
            return UsageError{"kein gültiger regulärer Ausdruck für " + std::string(options[i]) + " " + Quoted(**text) +
                              ": " + RegexErrorText(error.code())};
        }
    }
    search.pid_ = filter.pid;
    search.all_ = filter.all;
    return search;
}

bool WindowSearch::Matches(const SearchedWindow& window) const {
    if (!all_ && !window.client) return false;
    if (pid_ && window.task != *pid_) return false;
    return Search(name_, window.text) && Search(className_, window.className) && Search(instance_, window.instance);
}

}  // namespace cli
