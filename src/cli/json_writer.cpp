// A small JSON writer: objects, arrays, strings and integers, always valid UTF-8 on output.
#include "cli/json_writer.h"

#include <array>
#include <utility>

#include "winops/utf8.h"

namespace cli {
namespace {

constexpr unsigned char kFirstPrintable = 0x20;  // below it the control characters
constexpr unsigned char kDelete = 0x7F;
constexpr unsigned char kFirstNonAscii = 0x80;
// U+0080 to U+009F in UTF-8: 0xC2 followed by 0x80 to 0x9F.
constexpr unsigned char kC1Lead = 0xC2;
constexpr unsigned char kC1Last = 0x9F;

bool IsC1(std::string_view character) {
    return character.size() == 2 && static_cast<unsigned char>(character[0]) == kC1Lead &&
           static_cast<unsigned char>(character[1]) <= kC1Last;
}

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
            const std::string_view character = text.substr(i, part.length);
            if (!part.wellFormed)
                out += winops::kReplacementCharacter;
            else if (IsC1(character))
                AppendEscape(out, static_cast<unsigned char>(character[1]));
            else
                out.append(character);
            i += part.length;
        }
    }
    out += '"';
}

std::string JsonWriter::Take() {
    std::string taken = std::move(out_);
    out_.clear();
    return taken;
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

void JsonWriter::Bool(bool value) {
    BeforeValue();
    out_ += value ? "true" : "false";
}

void JsonWriter::Null() {
    BeforeValue();
    out_ += "null";
}

}  // namespace cli
