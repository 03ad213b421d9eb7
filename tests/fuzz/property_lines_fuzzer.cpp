// Fuzz target: property values of any name, type, format and bytes written as the lines xprop shows for them.
//
// Every line must be one line (no newline in it), a text property's a quoted one, and a value of a
// type not decoded must stay short past 4 KiB whatever its length.
//
// The input: one byte choosing the name, one the type, one the format (8, 16, 32, or the next byte
// as it is), one of flags (1: the value is cut), then the value's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "winops/x11/x11_property_text.h"

namespace {

constexpr std::string_view kNames[] = {"WM_NAME", "WM_COMMAND", "WM_PROTOCOLS", "_NET_WM_ICON", "WM_HINTS", "OTHER"};
constexpr std::string_view kTypes[] = {"STRING",   "UTF8_STRING", "COMPOUND_TEXT", "ATOM",         "CARDINAL",
                                       "INTEGER",  "WINDOW",      "PIXMAP",        "WM_STATE",     "WM_HINTS",
                                       "WM_SIZE_HINTS", "WM_ICON_SIZE", "_UNKNOWN", ""};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 0;
    auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };
    const std::string_view name = kNames[next() % std::size(kNames)];
    const std::string_view type = kTypes[next() % std::size(kTypes)];
    const std::uint8_t formatChoice = next();
    static constexpr int kFormats[] = {8, 16, 32};
    const int format = formatChoice % 4 < 3 ? kFormats[formatChoice % 4] : next();
    const bool cut = (next() & 1) != 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + at, size - at);
    const winops::x11::PropertyData property{type, format, bytes, cut};

    winops::x11::PropertyNaming naming;
    naming.atomName = [](std::uint32_t atom) { return "A" + std::to_string(atom); };
    naming.compoundText = [](std::string_view text) -> std::optional<std::string> {
        if (!text.empty() && text.front() == 'x') return std::nullopt;
        return std::string(text);
    };
    const std::vector<std::string> lines = winops::x11::PropertyLines(name, property, naming);
    for (const std::string& line : lines)
        if (line.find('\n') != std::string::npos) std::abort();
    const bool text = type == "STRING" || type == "UTF8_STRING" || type == "COMPOUND_TEXT";
    if (text && format == 8 && !bytes.empty() && (lines.size() != 1 || lines[0].find('"') == std::string::npos))
        std::abort();
    if (type == "_UNKNOWN" && lines.size() == 1 && lines[0].size() > winops::x11::kMaxHexBytes * 6 + 64) std::abort();
    return 0;
}
