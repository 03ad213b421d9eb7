// Fuzz target: window texts and class names decoded from X property replies built from the input.
//
// Each text that comes out must be well-formed UTF-8.
//
// The input: one byte choosing the property's type (none, STRING, UTF8_STRING, COMPOUND_TEXT,
// CARDINAL, or the next byte as an atom), one choosing its format (8, 16, 32, 0, or the next byte
// as it is), one of flags (1: a NUL after the value; 2: value_len taken from the next byte rather
// than from the value, as a lying server might send it), then the value's bytes. The reply is laid
// out as xcb hands one over: the 32-byte header, then `length` 4-byte units of data.
//
// COMPOUND_TEXT goes through libX11, which wants a display: run on an X server (scripts/with-x).
// Without $DISPLAY only the Latin-1 reading that stands in for libX11 is exercised.
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "winops/utf8.h"
#include "winops/x11/x11_compound_text.h"
#include "winops/x11/x11_requests.h"

namespace {

using winops::x11::TextAtoms;

// Arbitrary atoms for the names the decoding tells apart; STRING is the predefined one.
constexpr TextAtoms kAtoms{400, 401, 402};

void ExpectWellFormed(std::string_view text) {
    if (winops::SanitizeUtf8(text) != text) std::abort();
    for (std::size_t i = 0; i < text.size();) {
        const winops::Utf8Part part = winops::FirstUtf8Part(text.substr(i));
        if (!part.wellFormed || part.length == 0) std::abort();
        i += part.length;
    }
}

// The reply, built from the input.
class FuzzedReply {
public:
    FuzzedReply(const std::uint8_t* data, std::size_t size) {
        std::size_t at = 0;
        auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };
        const std::uint8_t typeChoice = next();
        const std::uint8_t formatChoice = next();
        const std::uint8_t flags = next();
        xcb_atom_t type = XCB_ATOM_NONE;
        switch (typeChoice % 6) {
        case 0: type = XCB_ATOM_NONE; break;
        case 1: type = XCB_ATOM_STRING; break;
        case 2: type = kAtoms.utf8String; break;
        case 3: type = kAtoms.compoundText; break;
        case 4: type = XCB_ATOM_CARDINAL; break;
        default: type = next(); break;
        }
        static constexpr std::uint8_t kFormats[] = {8, 16, 32, 0};
        const std::uint8_t format = formatChoice % 5 < 4 ? kFormats[formatChoice % 5] : next();
        const std::optional<std::uint8_t> declaredLength = (flags & 2) ? std::optional(next()) : std::nullopt;
        std::string value(reinterpret_cast<const char*>(data) + at, size - at);
        if (flags & 1) value.push_back('\0');

        const std::size_t units = (value.size() + 3) / 4;
        buffer_.assign(sizeof(xcb_get_property_reply_t) + units * 4, 0);
        auto* reply = new (buffer_.data()) xcb_get_property_reply_t{};
        reply->response_type = XCB_GET_PROPERTY;
        reply->format = format;
        reply->length = static_cast<std::uint32_t>(units);
        reply->type = type;
        const std::size_t unit = format / 8 ? format / 8 : 1;
        reply->value_len = declaredLength ? *declaredLength : static_cast<std::uint32_t>(value.size() / unit);
        std::memcpy(buffer_.data() + sizeof(xcb_get_property_reply_t), value.data(), value.size());
        value_ = std::move(value);
    }

    const xcb_get_property_reply_t* get() const {
        return std::launder(reinterpret_cast<const xcb_get_property_reply_t*>(buffer_.data()));
    }
    const std::string& value() const { return value_; }

private:
    std::vector<unsigned char> buffer_;  // new[] aligns it for the header
    std::string value_;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!std::getenv("DISPLAY"))
        std::fprintf(stderr, "property_text_fuzzer: no $DISPLAY, so libX11's COMPOUND_TEXT decoding is left out\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One decoder for the whole run: opening a display for every input would be most of the work.
    static winops::x11::CompoundTextDecoder decoder(nullptr);
    const FuzzedReply reply(data, size);
    ExpectWellFormed(winops::x11::TextFromWmName(reply.get(), kAtoms, decoder));
    if (auto text = winops::x11::TextFromNetWmName(reply.get(), kAtoms)) ExpectWellFormed(*text);
    if (auto name = winops::x11::ClassFromWmClass(reply.get())) ExpectWellFormed(*name);
    // The bytes whole, NULs and all, straight to libX11.
    if (auto text = decoder.ToUtf8(reply.value())) ExpectWellFormed(*text);
    return 0;
}
