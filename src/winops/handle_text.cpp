// The text forms of handles: how a handle is shown, handed between windows and read back.
#include "winops/handle_text.h"

#include <charconv>
#include <cstdint>
#include <iterator>

namespace winops {

// Writes handles and tasks as text and reads the decimal forms back: ReadHandleText takes
// HandleText's leading blank as well as TaskText's bare digits, but refuses HandleHexText's "0x"
// form.
std::string HandleText(Hwnd hwnd) {
    std::string digits = std::to_string(hwnd);
    return hwnd >= 0 ? " " + digits : digits;
}

std::string HandleHexText(Hwnd hwnd) {
    char digits[8];
    // Without the unsigned cast a negative handle would come out signed, -200 as "-c8". No NUL is
    // written, so `end` marks where the digits stop.
    const auto [end, error] =
        std::to_chars(std::begin(digits), std::end(digits), static_cast<std::uint32_t>(hwnd), 16);
    static_cast<void>(error);  // eight hex digits always fit
    return "0x" + std::string(std::begin(digits), end);
}

std::string TaskText(Htask task) { return std::to_string(task); }

std::optional<std::int32_t> ReadHandleText(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == ' ' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars takes a minus sign itself, so this check is what refuses "--5" and " -5".
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    std::int64_t magnitude = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    const std::int64_t value = negative ? -magnitude : magnitude;
    // The 64-bit magnitude lets "-2147483648" through, while "2147483648" is refused here.
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

}  // namespace winops
