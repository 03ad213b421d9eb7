// A property's bytes decoded into the text xprop shows for them: texts, atoms, numbers, windows, WM_STATE.
#include "winops/x11/x11_property_decoding.h"

#include <cstddef>
#include <cstring>

#include "winops/window_change.h"
#include "winops/x11/x11_text_bytes.h"

namespace winops::x11 {
namespace {

enum class Kind { None, Latin1, Utf8, CompoundText, Atom, Cardinal, Integer, Window, WmState };

struct TypeRule {
    std::string_view type;
    Kind kind;
    int format;  // 0: any of 8, 16 and 32
};

constexpr TypeRule kTypes[] = {
    {"STRING", Kind::Latin1, 8},         {"UTF8_STRING", Kind::Utf8, 8},  {"COMPOUND_TEXT", Kind::CompoundText, 8},
    {"ATOM", Kind::Atom, 32},            {"CARDINAL", Kind::Cardinal, 0}, {"INTEGER", Kind::Integer, 0},
    {"WINDOW", Kind::Window, 32},        {"WM_STATE", Kind::WmState, 32},
};

// The kind of decoding for the value; None where the type is not decoded or the bytes do not fit.
Kind KindOf(const PropertyData& data) {
    if (data.format != 8 && data.format != 16 && data.format != 32) return Kind::None;
    if (data.bytes.size() % static_cast<std::size_t>(data.format / 8) != 0) return Kind::None;
    for (const TypeRule& rule : kTypes)
        if (rule.type == data.type) return rule.format == 0 || rule.format == data.format ? rule.kind : Kind::None;
    return Kind::None;
}

// Item `i` of the value, unsigned, in its format's width.
std::uint32_t Item(const PropertyData& data, std::size_t i) {
    const char* at = data.bytes.data() + i * static_cast<std::size_t>(data.format / 8);
    switch (data.format) {
        case 8: return static_cast<unsigned char>(*at);
        case 16: {
            std::uint16_t value = 0;
            std::memcpy(&value, at, sizeof value);
            return value;
        }
        default: {
            std::uint32_t value = 0;
            std::memcpy(&value, at, sizeof value);
            return value;
        }
    }
}

std::int32_t SignedItem(const PropertyData& data, std::size_t i) {
    const std::uint32_t value = Item(data, i);
    switch (data.format) {
        case 8: return static_cast<std::int8_t>(value);
        case 16: return static_cast<std::int16_t>(value);
        default: return static_cast<std::int32_t>(value);
    }
}

std::size_t ItemCount(const PropertyData& data) { return data.bytes.size() / static_cast<std::size_t>(data.format / 8); }

std::string Hex(std::uint32_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string digits;
    do {
        digits.insert(digits.begin(), kDigits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    return "0x" + digits;
}

// The texts that NULs part, each decoded by `decode`, quoted and separated by ", ".
template <typename Decode>
std::string Texts(std::string_view bytes, const Decode& decode) {
    std::string out;
    // A NUL at the very end closes the last text rather than beginning an empty one.
    if (!bytes.empty() && bytes.back() == '\0') bytes.remove_suffix(1);
    for (std::size_t start = 0;;) {
        const std::size_t end = bytes.find('\0', start);
        if (start != 0) out += ", ";
        AppendQuotedText(out, decode(bytes.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start)));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

// The items, each written by `write`, separated by ", ".
template <typename Write>
std::string Items(const PropertyData& data, const Write& write) {
    std::string out;
    for (std::size_t i = 0; i < ItemCount(data); ++i) {
        if (i != 0) out += ", ";
        out += write(i);
    }
    return out;
}

std::string StateName(std::uint32_t state) {
    switch (state) {
        case 0: return "Withdrawn";
        case 1: return "Normal";
        case 3: return "Iconic";
        default: return std::to_string(state);
    }
}

}  // namespace

std::optional<std::string> DecodePropertyValue(const PropertyData& data, const PropertyNaming& naming) {
    std::string out;
    switch (KindOf(data)) {
        case Kind::None:
            return std::nullopt;
        case Kind::Latin1:
            out = Texts(data.bytes, [](std::string_view text) { return Latin1ToUtf8(text); });
            break;
        case Kind::Utf8:
            out = Texts(data.bytes, [](std::string_view text) { return std::string(text); });
            break;
        case Kind::CompoundText:
            out = Texts(data.bytes, [&](std::string_view text) {
                if (naming.compoundText)
                    if (auto decoded = naming.compoundText(text)) return std::move(*decoded);
                return CompoundTextLatin1Reading(text);
            });
            break;
        case Kind::Atom:
            out = Items(data, [&](std::size_t i) {
                const std::uint32_t atom = Item(data, i);
                return naming.atomName ? naming.atomName(atom) : Hex(atom);
            });
            break;
        case Kind::Cardinal:
            out = Items(data, [&](std::size_t i) { return std::to_string(Item(data, i)); });
            break;
        case Kind::Integer:
            out = Items(data, [&](std::size_t i) { return std::to_string(SignedItem(data, i)); });
            break;
        case Kind::Window:
            out = "window id # " + Items(data, [&](std::size_t i) { return Hex(Item(data, i)); });
            break;
        case Kind::WmState:
            if (ItemCount(data) == 0) return std::nullopt;
            out = "window state: " + StateName(Item(data, 0));
            if (ItemCount(data) > 1) out += ", icon window: " + Hex(Item(data, 1));
            break;
    }
    if (data.cut) out += ", ...";
    return out;
}

std::vector<std::uint32_t> AtomsToName(const PropertyData& data) {
    std::vector<std::uint32_t> atoms;
    if (KindOf(data) != Kind::Atom) return atoms;
    for (std::size_t i = 0; i < ItemCount(data); ++i) atoms.push_back(Item(data, i));
    return atoms;
}

}  // namespace winops::x11
