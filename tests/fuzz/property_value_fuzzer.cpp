// Fuzz target: property values of any type, format and bytes decoded into the text xprop shows.
//
// The decoding must name exactly the atoms it said it would (AtomsToName), in that order, hand
// libX11 only texts without a NUL, and give a value for every well-formed text property.
//
// The input: one byte choosing the type (one of the decoded ones, or an unknown one), one choosing
// the format (8, 16, 32, or the next byte as it is), one of flags (1: the value is cut), then the
// value's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "winops/x11/x11_property_decoding.h"

namespace {

constexpr std::string_view kTypes[] = {"STRING", "UTF8_STRING", "COMPOUND_TEXT", "ATOM",     "CARDINAL",
                                       "INTEGER", "WINDOW",     "WM_STATE",      "_UNKNOWN", ""};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 0;
    auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };
    const std::string_view type = kTypes[next() % std::size(kTypes)];
    const std::uint8_t formatChoice = next();
    static constexpr int kFormats[] = {8, 16, 32};
    const int format = formatChoice % 4 < 3 ? kFormats[formatChoice % 4] : next();
    const bool cut = (next() & 1) != 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + at, size - at);
    const winops::x11::PropertyData property{type, format, bytes, cut};

    std::vector<std::uint32_t> named;
    winops::x11::PropertyNaming naming;
    naming.atomName = [&](std::uint32_t atom) {
        named.push_back(atom);
        return "A" + std::to_string(atom);
    };
    naming.compoundText = [](std::string_view text) -> std::optional<std::string> {
        if (text.find('\0') != std::string_view::npos) std::abort();
        if (!text.empty() && text.front() == 'x') return std::nullopt;
        return std::string(text);
    };
    const auto value = winops::x11::DecodePropertyValue(property, naming);
    if (named != winops::x11::AtomsToName(property)) std::abort();
    const bool text = type == "STRING" || type == "UTF8_STRING" || type == "COMPOUND_TEXT";
    if (text && format == 8 && !value) std::abort();
    return 0;
}
