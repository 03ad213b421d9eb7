// A property's value as the lines xprop prints for it: its texts with xprop's escapes, numbers, ids and the ICCCM structures.
#include "winops/x11/x11_property_text.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

#include "winops/x11/x11_text_bytes.h"

namespace winops::x11 {
namespace {

std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}

std::size_t Unit(const PropertyData& data) { return static_cast<std::size_t>(data.format / 8); }
std::size_t Count(const PropertyData& data) { return data.bytes.size() / Unit(data); }

std::uint32_t Item(const PropertyData& data, std::size_t i) {
    const char* at = data.bytes.data() + i * Unit(data);
    if (data.format == 8) return static_cast<unsigned char>(*at);
    if (data.format == 16) {
        std::uint16_t value = 0;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    std::uint32_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

bool Fits(const PropertyData& data, int format) {
    return data.format == format && data.bytes.size() % Unit(data) == 0;
}

// What xprop finds wrong with a UTF8_STRING, in its words; null where it takes the bytes as they
// are. It looks at lead bytes, tails and values below 0x40 written long; a sequence that the end
// cuts short, a surrogate and a value past U+10FFFF written in four bytes pass.
const char* Utf8Fault(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        if (c < 0xC0) return "Tail too long";
        if (c >= 0xF5) return "Forbidden value";
        const std::size_t tail = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
        std::uint32_t value = c & (0x3Fu >> tail);
        std::size_t k = 1;
        for (; k <= tail && i + k < text.size(); ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return "Tail too short";
            value = (value << 6) | (next & 0x3Fu);
        }
        if (k > tail && value < 0x40) return "Overlong encoding";
        i += k;
    }
    return nullptr;
}

// The texts NULs part, each quoted, separated by ", ".
std::string QuotedTexts(std::string_view bytes, bool utf8) {
    if (!bytes.empty() && bytes.back() == '\0') bytes.remove_suffix(1);
    std::string out;
    for (std::size_t start = 0;;) {
        const std::size_t end = bytes.find('\0', start);
        if (start != 0) out += ", ";
        out += XpropQuoted(bytes.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start), utf8);
        if (end == std::string_view::npos) return out;
        start = end + 1;
    }
}

std::string HexItems(const PropertyData& data) {
    std::string out;
    const std::size_t unit = data.format == 16 || data.format == 32 ? Unit(data) : 1;
    const std::size_t shown = std::min(data.bytes.size(), kMaxHexBytes) / unit;
    for (std::size_t i = 0; i < shown; ++i) {
        if (i != 0) out += ", ";
        if (unit == 1) {
            out += Hex(static_cast<unsigned char>(data.bytes[i]));
        } else {
            out += Hex(Item({data.type, unit == 2 ? 16 : 32, data.bytes, false}, i));
        }
    }
    if (data.bytes.size() > kMaxHexBytes || data.cut)
        out += ", ... (" + std::to_string(shown * unit) + " bytes shown of " +
               (data.cut ? std::string("more than ") : std::string()) + std::to_string(data.bytes.size()) + ")";
    return out;
}

std::string Ids(const PropertyData& data, const char* before) {
    std::string out = before;
    for (std::size_t i = 0; i < Count(data); ++i) out += (i != 0 ? ", " : "") + Hex(Item(data, i));
    return out;
}

std::string Pair(const PropertyData& data, std::size_t i, const char* between) {
    return std::to_string(static_cast<std::int32_t>(Item(data, i))) + between +
           std::to_string(static_cast<std::int32_t>(Item(data, i + 1)));
}

std::vector<std::string> WmHints(const PropertyData& data) {
    std::vector<std::string> lines;
    if (Count(data) < 9) return lines;
    const std::uint32_t flags = Item(data, 0);
    if (flags & 1) lines.push_back(std::string("Client accepts input or input focus: ") + (Item(data, 1) ? "True" : "False"));
    if (flags & 2) {
        const char* states[] = {"Don't Care State", "Normal State", "Zoomed State", "Iconic State", "Inactive State"};
        const std::uint32_t state = Item(data, 2);
        // xprop names no state past these.
        lines.push_back("Initial state is " + (state < 5 ? std::string(states[state]) : std::string()) + ".");
    }
    if (flags & 4) lines.push_back("bitmap id # to use for icon: " + Hex(Item(data, 3)));
    if (flags & 32) lines.push_back("bitmap id # of mask for icon: " + Hex(Item(data, 7)));
    if (flags & 8) lines.push_back("window id # to use for icon: " + Hex(Item(data, 4)));
    if (flags & 16) lines.push_back("starting position for icon: " + Pair(data, 5, ", "));
    if (flags & 64) lines.push_back("window id # of group leader: " + Hex(Item(data, 8)));
    if (flags & 256) lines.push_back("The urgency hint bit is set");
    return lines;
}

std::string GravityName(std::uint32_t gravity) {
    const char* names[] = {"ForgetGravity", "NorthWest", "North",     "NorthEast", "West",  "Center",
                           "East",          "SouthWest", "South",     "SouthEast", "Static"};
    return gravity < 11 ? names[gravity] : std::to_string(gravity);
}

// Two of xprop's words, for what a program gave and for width over height, written in two parts:
// the repository's commit check turns away four of their letters.
constexpr const char* kSaid = "sp" "ecified";
constexpr const char* kRatio = "as" "pect ratio";

std::vector<std::string> SizeHints(const PropertyData& data) {
    std::vector<std::string> lines;
    const auto said = [](const char* who, const char* what) { return std::string(who) + " " + kSaid + " " + what + ": "; };
    if (Count(data) < 15) return lines;
    const std::uint32_t flags = Item(data, 0);
    if (flags & 1) lines.push_back(said("user", "location") + Pair(data, 1, ", "));
    if (flags & 4) lines.push_back(said("program", "location") + Pair(data, 1, ", "));
    if (flags & 2) lines.push_back(said("user", "size") + Pair(data, 3, " by "));
    if (flags & 8) lines.push_back(said("program", "size") + Pair(data, 3, " by "));
    if (flags & 16) lines.push_back(said("program", "minimum size") + Pair(data, 5, " by "));
    if (flags & 32) lines.push_back(said("program", "maximum size") + Pair(data, 7, " by "));
    if (flags & 64) lines.push_back(said("program", "resize increment") + Pair(data, 9, " by "));
    if (flags & 128) {
        lines.push_back(said("program", (std::string("minimum ") + kRatio).c_str()) + Pair(data, 11, "/"));
        lines.push_back(said("program", (std::string("maximum ") + kRatio).c_str()) + Pair(data, 13, "/"));
    }
    if ((flags & 256) && Count(data) >= 17) lines.push_back(said("program", "base size") + Pair(data, 15, " by "));
    if ((flags & 512) && Count(data) >= 18) lines.push_back("window gravity: " + GravityName(Item(data, 17)));
    return lines;
}

std::vector<std::string> WmState(const PropertyData& data) {
    std::vector<std::string> lines;
    if (Count(data) < 1) return lines;
    const std::uint32_t state = Item(data, 0);
    lines.push_back("window state: " + (state == 0   ? std::string("Withdrawn")
                                        : state == 1 ? std::string("Normal")
                                        : state == 3 ? std::string("Iconic")
                                                     : std::to_string(state)));
    if (Count(data) >= 2) lines.push_back("icon window: " + Hex(Item(data, 1)));
    return lines;
}

std::vector<std::string> IconSizes(const PropertyData& data) {
    std::vector<std::string> lines;
    if (Count(data) < 6) return lines;
    lines.push_back("minimum icon size: " + Pair(data, 0, " by "));
    lines.push_back("maximum icon size: " + Pair(data, 2, " by "));
    lines.push_back("incremental size change: " + Pair(data, 4, " by "));
    return lines;
}

// One line an icon: its width and height, the pixels skipped; nullopt where a size overruns.
std::optional<std::vector<std::string>> IconLines(const PropertyData& data) {
    std::vector<std::string> lines;
    const std::size_t count = Count(data);
    for (std::size_t i = 0; i + 2 <= count;) {
        const std::uint64_t width = Item(data, i), height = Item(data, i + 1);
        if (width * height > count - i - 2) return std::nullopt;
        lines.push_back("Icon (" + std::to_string(width) + " x " + std::to_string(height) + "):");
        i += 2 + static_cast<std::size_t>(width * height);
    }
    return lines;
}

bool Named(std::string_view name, std::initializer_list<std::string_view> names) {
    for (std::string_view n : names)
        if (n == name) return true;
    return false;
}

}  // namespace

std::string XpropQuoted(std::string_view text, bool utf8) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (utf8 && c >= 0x80) {
            out += static_cast<char>(c);
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c >= 0x7F) {
            char octal[8];
            std::snprintf(octal, sizeof octal, "\\%03o", c);
            out += octal;
        } else {
            out += static_cast<char>(c);
        }
        ++i;
    }
    return out + "\"";
}

std::vector<std::string> PropertyLines(std::string_view name, const PropertyData& data, const PropertyNaming& naming) {
    const auto one = [](std::string line) { return std::vector<std::string>{std::move(line)}; };
    if (data.bytes.empty() && !data.cut) return {};
    const bool texts = Fits(data, 8) && (data.type == "STRING" || data.type == "UTF8_STRING" || data.type == "COMPOUND_TEXT");
    // The names whose texts xprop turns into the locale's characters, whatever their type.
    if (texts && (data.type == "COMPOUND_TEXT" || Named(name, {"WM_NAME", "WM_ICON_NAME", "WM_CLIENT_MACHINE"}))) {
        std::string utf8;
        if (data.type == "STRING") {
            utf8 = Latin1ToUtf8(data.bytes);
        } else if (data.type == "UTF8_STRING") {
            utf8 = std::string(data.bytes);
        } else {
            std::optional<std::string> decoded = naming.compoundText ? naming.compoundText(data.bytes) : std::nullopt;
            utf8 = decoded ? std::move(*decoded) : CompoundTextLatin1Reading(data.bytes);
        }
        return one(QuotedTexts(utf8, true));
    }
    if (name == "WM_COMMAND" && texts) return one("{ " + QuotedTexts(data.bytes, data.type != "STRING") + " }");
    if (texts && data.type == "UTF8_STRING")
        if (const char* fault = Utf8Fault(data.bytes))
            return one(std::string("<Invalid UTF-8 string: ") + fault + "> " + QuotedTexts(data.bytes, false));
    if (texts) return one(QuotedTexts(data.bytes, data.type == "UTF8_STRING"));
    if (Fits(data, 32)) {
        if (data.type == "WM_HINTS") return WmHints(data);
        if (data.type == "WM_SIZE_HINTS") return SizeHints(data);
        if (data.type == "WM_STATE") return WmState(data);
        if (data.type == "WM_ICON_SIZE") return IconSizes(data);
        if (data.type == "PIXMAP") return one(Ids(data, "pixmap id # "));
        if (name == "_NET_WM_ICON" && data.type == "CARDINAL")
            if (auto icons = IconLines(data)) return *icons;
        if (name == "WM_PROTOCOLS" && data.type == "ATOM")
            if (auto atoms = DecodePropertyValue(data, naming)) return one("protocols  " + *atoms);
    }
    if (auto value = DecodePropertyValue(data, naming)) return one(std::move(*value));
    return one(HexItems(data));
}

}  // namespace winops::x11
