// A reply of sway's made fit to parse: its text repaired to well-formed Unicode, its nesting and its number of values bounded.
#include "winops/sway/sway_reply_check.h"

#include <cstddef>
#include <string_view>

#include "winops/utf8.h"

namespace winops::sway {
namespace {

bool WellFormedUtf8(std::string_view bytes) {
    while (!bytes.empty()) {
        const Utf8Part part = FirstUtf8Part(bytes);
        if (!part.wellFormed) return false;
        bytes.remove_prefix(part.length);
    }
    return true;
}

// The value of four hex digits at `at`, or -1.
int HexAt(const std::string& text, std::size_t at) {
    if (at + 4 > text.size()) return -1;
    int value = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0) return -1;
        value = value * 16 + digit;
    }
    return value;
}

bool High(int unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool Low(int unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

bool RepairReply(std::string& payload) {
    if (!WellFormedUtf8(payload)) payload = SanitizeUtf8(payload);
    int depth = 0;
    long values = 0;  // each array and object, and each further member or element
    bool inString = false;
    for (std::size_t at = 0; at < payload.size(); ++at) {
        const char c = payload[at];
        if (!inString) {
            if (c == '"') {
                inString = true;
            } else if (c == '[' || c == '{') {
                if (++depth > kDeepestNesting || ++values > kMostValues) return false;
            } else if (c == ',') {
                if (++values > kMostValues) return false;
            } else if (c == ']' || c == '}') {
                --depth;
            }
            continue;
        }
        if (c == '"') {
            inString = false;
        } else if (c == '\\' && at + 1 < payload.size()) {
            ++at;  // the escaped character, a quote or a backslash among them
            if (payload[at] != 'u') continue;
            const int unit = HexAt(payload, at + 1);
            if (High(unit) && at + 7 <= payload.size() && payload.compare(at + 5, 2, "\\u") == 0 && Low(HexAt(payload, at + 7))) {
                at += 10;  // a whole pair
            } else if (High(unit) || Low(unit)) {
                payload.replace(at + 1, 4, "fffd");  // the same length: nothing moves
                at += 4;
            }
        }
    }
    return true;
}

}  // namespace winops::sway
