// Reading a window handle given on the command line: decimal as the windows show it, or 0x hex.
#include "cli/handle_argument.h"

#include <charconv>
#include <cstdint>

#include "winops/handle_text.h"

namespace cli {

std::optional<winops::Hwnd> ParseHandleArgument(std::string_view text) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        const std::string_view digits = text.substr(2);
        std::uint32_t value = 0;
        // from_chars would take a sign; a hex handle has none.
        if (digits.front() == '-' || digits.front() == '+') return std::nullopt;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
        if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
        return static_cast<winops::Hwnd>(value);
    }
    return winops::ReadHandleText(text);
}

std::variant<winops::Hwnd, UsageError> ReadHandleArgument(std::string_view text) {
    if (const auto handle = ParseHandleArgument(text)) return *handle;
    return NotAHandle(text);
}

}  // namespace cli
