// Fuzzes reading a handle text back: exactly the handle texts are taken, and what is read is written and read back the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "winops/handle_text.h"

namespace {

// A broken property: named on stderr, then the fuzzer reports the input as a crash.
void Check(bool holds, const char* property, std::string_view text) {
    if (holds) return;
    std::fprintf(stderr, "broken: %s, text \"%.*s\"\n", property, static_cast<int>(text.size()), text.data());
    std::abort();
}

// The handle text read without from_chars: an optional blank or minus sign, one decimal digit or
// more (leading zeros allowed), and the value within 32 bits.
std::optional<std::int32_t> ReadByHand(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == ' ' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    constexpr std::int64_t kPastTheRange = std::int64_t{INT32_MAX} + 2;
    std::int64_t magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        magnitude = std::min(magnitude * 10 + (c - '0'), kPastTheRange);  // no overflow on long digit runs
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// Every handle's texts read back to it; the handle text has its blank exactly for 0 and above.
void CheckWrittenTexts(winops::Hwnd hwnd) {
    const std::string handle = winops::HandleText(hwnd);
    Check(winops::ReadHandleText(handle) == hwnd, "HandleText reads back", handle);
    Check((handle.front() == ' ') == (hwnd >= 0), "blank before 0 and above, minus before the rest", handle);
    const std::string task = winops::TaskText(hwnd);
    Check(winops::ReadHandleText(task) == hwnd, "TaskText reads back", task);
    Check(handle == (hwnd >= 0 ? " " + task : task), "the handle text is the task text with the blank", handle);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::int32_t> value = winops::ReadHandleText(text);
    Check(value == ReadByHand(text), "taken exactly when it is a handle text in range", text);
    if (value) {
        CheckWrittenTexts(*value);
        // Only the canonical form is written: no leading zeros, no "-0", the blank before 0 and above.
        const std::string written = winops::HandleText(*value);
        const bool withSign = text.front() == ' ' || text.front() == '-';
        const std::string_view digits = withSign ? text.substr(1) : text;
        const bool canonical = withSign && (digits.size() == 1 || digits.front() != '0') && text != "-0";
        Check((text == written) == canonical, "HandleText writes the canonical form", text);
    }
    // The first four bytes as a handle, whatever the text: its texts read back.
    if (size >= sizeof(std::int32_t)) {
        std::int32_t hwnd = 0;
        std::memcpy(&hwnd, data, sizeof hwnd);
        CheckWrittenTexts(hwnd);
    }
    return 0;
}
