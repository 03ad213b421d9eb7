// A small JSON writer: objects, arrays, strings and integers, always valid UTF-8 on output.
#include "cli/json_writer.h"

#include <utility>

#include "winops/control_characters.h"
#include "winops/utf8.h"

namespace cli {
namespace {

// Builds JSON by appending to one string. Keys, values and opening brackets all pass through
// BeforeValue first, which places the comma from a stack holding one flag per open container; a
// key leaves a mark so that its value gets none. Control characters become escapes whose first two
// digits are fixed at 00, which suffices because they all lie below U+0100.
void AppendEscape(std::string& out, unsigned char c) {
    out += "\\u00";
    winops::AppendHexByte(out, c);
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
        } else if (winops::IsC0OrDelete(c)) {
            AppendEscape(out, c);
            ++i;
        } else if (c < winops::kFirstNonAscii) {
            out += static_cast<char>(c);
            ++i;
        } else {
            const winops::Utf8Part part = winops::FirstUtf8Part(text.substr(i));
            const std::string_view character = text.substr(i, part.length);
            if (!part.wellFormed)
                out += winops::kReplacementCharacter;
            else if (const std::uint32_t codePoint = winops::CodePoint(character); winops::IsC1(codePoint))
                AppendEscape(out, static_cast<unsigned char>(codePoint));
            else
                out.append(character);
            i += part.length;
        }
    }
    out += '"';
}

std::string JsonWriter::Take() {
    std::string taken = std::move(out_);
    // A moved-from string has unspecified contents, so it is emptied explicitly. The nesting flags
    // stay, so the next element still gets its comma.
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
    // Must run before the push, so that the comma and the flag concern the enclosing container,
    // not the new one.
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
