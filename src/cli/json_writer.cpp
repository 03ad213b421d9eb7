// A small JSON writer: objects, arrays, strings and integers, always valid UTF-8 on output.
#include "cli/json_writer.h"

#include <array>

#include "winops/utf8.h"

namespace cli {
namespace {

constexpr unsigned char kFirstPrintable = 0x20;  // below it the control characters
constexpr unsigned char kDelete = 0x7F;
constexpr unsigned char kFirstNonAscii = 0x80;

void AppendEscape(std::string& out, unsigned char c) {
    static constexpr std::array<char, 16> kHex{'0', '1', '2', '3', '4', '5', '6', '7',
                                               '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    out += "\\u00";
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c < kFirstPrintable || c == kDelete) {
            AppendEscape(out, c);
            ++i;
        } else if (c < kFirstNonAscii) {
            out += static_cast<char>(c);
            ++i;
        } else {
            const winops::Utf8Part part = winops::FirstUtf8Part(text.substr(i));
            if (part.wellFormed)
                out.append(text.substr(i, part.length));
            else
                out += winops::kReplacementCharacter;
            i += part.length;
        }
    }
    out += '"';
}

void JsonWriter::BeforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!hasElement_.empty()) {
        if (hasElement_.back()) out_ += ',';
        hasElement_.back() = true;
    }
}

void JsonWriter::Open(char bracket) {
    BeforeValue();
    out_ += bracket;
    hasElement_.push_back(false);
}

void JsonWriter::Close(char bracket) {
    out_ += bracket;
    if (!hasElement_.empty()) hasElement_.pop_back();
}

void JsonWriter::Key(std::string_view key) {
    BeforeValue();
    AppendJsonString(out_, key);
    out_ += ':';
    afterKey_ = true;
}

void JsonWriter::String(std::string_view value) {
    BeforeValue();
    AppendJsonString(out_, value);
}

void JsonWriter::Integer(std::int64_t value) {
    BeforeValue();
    out_ += std::to_string(value);
}

}  // namespace cli
