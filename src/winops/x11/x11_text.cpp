// A window's class name and text as X properties hold them, decoded to UTF-8.
#include <xcb/xcb.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "winops/utf8.h"
#include "winops/x11/x11_queries.h"
#include "winops/x11/x11_requests.h"
#include "winops/x11/x11_text_bytes.h"

namespace winops::x11 {
namespace {

// A title longer than this is not worth fetching: the windows show 254 characters of it.
constexpr std::uint32_t kMaxPropertyLongs = 1u << 18;  // 1 MiB

// The bytes of an 8-bit property; nullopt when it is missing or not made of bytes. A value_len
// past the data that the reply holds (`length` 4-byte units after its header) is not believed.
std::optional<std::string_view> PropertyBytes(const xcb_get_property_reply_t* reply) {
    if (!reply || reply->type == XCB_ATOM_NONE || reply->format != 8) return std::nullopt;
    const auto* data = static_cast<const char*>(xcb_get_property_value(reply));
    const std::size_t held = std::size_t{reply->length} * 4;
    return std::string_view(data, std::min<std::size_t>(reply->value_len, held));
}

// Everything up to the first NUL: a query buffer ends there anyway.
std::string_view UpToNul(std::string_view bytes) { return bytes.substr(0, bytes.find('\0')); }

void AppendLatin1(std::string& out, unsigned char byte) {
    if (byte < 0x80) {
        out += static_cast<char>(byte);
    } else {
        out += static_cast<char>(0xC0 | (byte >> 6));
        out += static_cast<char>(0x80 | (byte & 0x3F));
    }
}

}  // namespace

std::string Latin1ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) AppendLatin1(out, static_cast<unsigned char>(c));
    return out;
}

// COMPOUND_TEXT taken in its Latin-1 subset, for when libX11 declines to decode it: escape and
// control sequences are skipped, the bytes between them read as Latin-1 (its default character
// sets), except inside a UTF-8 segment (ESC % G ... ESC % @), which is taken as UTF-8. Texts in
// other designated character sets come out as their Latin-1 look-alikes.
std::string CompoundTextLatin1Reading(std::string_view bytes) {
    std::string out;
    std::string utf8_segment;
    bool in_utf8 = false;
    std::size_t i = 0;
    auto skip_sequence = [&](unsigned char final_min) {
        // Parameters (CSI only) and intermediates, then one final byte.
        while (i < bytes.size()) {
            const auto c = static_cast<unsigned char>(bytes[i++]);
            if (c >= final_min && c <= 0x7E) return;
            if (c < 0x20 || c > 0x3F) return;  // ill-formed: the sequence ends with this byte
        }
    };
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == 0x1B) {
            if (bytes.substr(i, 3) == "\x1B%G") {
                in_utf8 = true;
                i += 3;
                continue;
            }
            if (bytes.substr(i, 3) == "\x1B%@") {
                out += SanitizeUtf8(utf8_segment);
                utf8_segment.clear();
                in_utf8 = false;
                i += 3;
                continue;
            }
            if (in_utf8) {  // any other escape ends the segment as well
                out += SanitizeUtf8(utf8_segment);
                utf8_segment.clear();
                in_utf8 = false;
            }
            ++i;
            skip_sequence(0x30);
        } else if (in_utf8) {
            utf8_segment += static_cast<char>(c);
            ++i;
        } else if (c == 0x9B) {
            ++i;
            skip_sequence(0x40);
        } else {
            AppendLatin1(out, c);
            ++i;
        }
    }
    out += SanitizeUtf8(utf8_segment);
    return out;
}

std::string QueryClassName(X11Connection& x, Hwnd hwnd) { return TakeClassName(AskClassName(x, hwnd)); }

std::string QueryWindowText(X11Connection& x, Hwnd hwnd) { return TakeWindowText(AskWindowText(x, hwnd)); }

TextAtoms InternTextAtoms(X11Connection& x) {
    return {x.Atom("_NET_WM_NAME"), x.Atom("UTF8_STRING"), x.Atom("COMPOUND_TEXT")};
}

PropertyCookie AskTextProperty(X11Connection& x, Hwnd hwnd, xcb_atom_t property) {
    return {x.get(), xcb_get_property(x.get(), 0, static_cast<xcb_window_t>(hwnd), property,
                                      XCB_GET_PROPERTY_TYPE_ANY, 0, kMaxPropertyLongs)};
}

std::optional<std::string> ClassFromWmClass(const xcb_get_property_reply_t* wmClass) {
    // WM_CLASS holds "instance\0class\0" in Latin-1.
    const auto bytes = PropertyBytes(wmClass);
    if (!bytes) return std::nullopt;
    const std::size_t end_of_instance = bytes->find('\0');
    if (end_of_instance == std::string_view::npos) return std::nullopt;
    const std::string_view class_part = UpToNul(bytes->substr(end_of_instance + 1));
    if (class_part.empty()) return std::nullopt;
    return Latin1ToUtf8(class_part);
}

std::string CoreClassName(const xcb_get_window_attributes_reply_t& attributes) {
    return attributes._class == XCB_WINDOW_CLASS_INPUT_ONLY ? "InputOnly" : "InputOutput";
}

std::optional<std::string> TextFromNetWmName(const xcb_get_property_reply_t* netWmName, const TextAtoms& atoms) {
    if (!netWmName || netWmName->type != atoms.utf8String) return std::nullopt;
    const auto bytes = PropertyBytes(netWmName);
    if (!bytes || UpToNul(*bytes).empty()) return std::nullopt;
    return SanitizeUtf8(UpToNul(*bytes));
}

std::string TextFromWmName(const xcb_get_property_reply_t* wmName, const TextAtoms& atoms,
                           CompoundTextDecoder& compoundText) {
    const auto bytes = PropertyBytes(wmName);
    if (!bytes) return {};
    if (wmName->type == atoms.utf8String) return SanitizeUtf8(UpToNul(*bytes));
    if (wmName->type == atoms.compoundText) {
        if (auto text = compoundText.ToUtf8(UpToNul(*bytes))) return std::move(*text);
        return CompoundTextLatin1Reading(UpToNul(*bytes));
    }
    // STRING, and any other 8-bit type, is read as Latin-1.
    return Latin1ToUtf8(UpToNul(*bytes));
}

ClassNameRequest AskClassName(X11Connection& x, Hwnd hwnd) {
    if (hwnd <= 0) return {};
    // Both questions go out before the first answer is awaited: one round trip.
    return {AskTextProperty(x, hwnd, XCB_ATOM_WM_CLASS),
            {x.get(), xcb_get_window_attributes(x.get(), static_cast<xcb_window_t>(hwnd))}};
}

std::string TakeClassName(ClassNameRequest request) {
    const auto wm_class = Take(std::move(request.wmClass));
    const auto attributes = Take(std::move(request.attributes));
    if (!attributes) return {};  // gone, or never asked
    if (auto class_part = ClassFromWmClass(wm_class.get())) return std::move(*class_part);
    return CoreClassName(*attributes);
}

WindowTextRequest AskWindowText(X11Connection& x, Hwnd hwnd) {
    if (hwnd <= 0) return {};
    // Interned now, at their first use, so that taking the answers costs no further round trip.
    const TextAtoms atoms = InternTextAtoms(x);
    return {atoms, &x.compoundText(), AskTextProperty(x, hwnd, atoms.netWmName),
            AskTextProperty(x, hwnd, XCB_ATOM_WM_NAME)};
}

std::string TakeWindowText(WindowTextRequest request) {
    // A window gone, or never asked, has neither property: its text is empty.
    const auto net_name = Take(std::move(request.netWmName));
    const auto name = Take(std::move(request.wmName));
    if (auto text = TextFromNetWmName(net_name.get(), request.atoms)) return std::move(*text);
    if (!name) return {};
    return TextFromWmName(name.get(), request.atoms, *request.compoundText);
}

}  // namespace winops::x11
