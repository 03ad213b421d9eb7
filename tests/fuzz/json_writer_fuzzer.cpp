// Fuzzes the JSON writer: any bytes as keys, strings and integers in any nesting give strict JSON in well-formed UTF-8, with no control character raw in it, that reads back as written.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "cli/json_writer.h"
#include "winops/utf8.h"

namespace {

void Check(bool holds, const char* property, std::string_view json = {}) {
    if (holds) return;
    std::fprintf(stderr, "broken: %s, JSON %.*s\n", property, static_cast<int>(json.size()), json.data());
    std::abort();
}

// What a JSON text holds, one entry per event: "{", "}", "[", "]", "k" + key, "s" + string,
// "i" + the number as written.
using Events = std::vector<std::string>;

void AppendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Steps over one multi-byte UTF-8 character at `pos`, judged from its lead byte without winops'
// table: the right number of continuation bytes, no overlong form, no surrogate, nothing past
// U+10FFFF. False where the bytes there are no such character.
bool SkipUtf8Character(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length;
    std::uint32_t c;
    if (lead >= 0xC0 && lead < 0xE0) {
        length = 2, c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        length = 3, c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead < 0xF8) {
        length = 4, c = lead & 0x07;
    } else {
        return false;
    }
    if (text.size() - pos < length) return false;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) return false;
        c = (c << 6) | (next & 0x3F);
    }
    constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return false;
    pos += length;
    return true;
}

bool IsWellFormedUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        if (static_cast<unsigned char>(text[pos]) < 0x80)
            ++pos;
        else if (!SkipUtf8Character(text, pos))
            return false;
    }
    return true;
}

// Whether a control character stands raw in `text`: a C0 character, DEL, or a C1 character
// (U+0080 to U+009F: 0xC2 followed by 0x80 to 0x9F; in well-formed UTF-8 0xC2 only ever leads).
bool HasRawControlCharacter(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        const auto c = static_cast<unsigned char>(text[pos]);
        if (c < 0x20 || c == 0x7F) return true;
        if (c == 0xC2 && pos + 1 < text.size() && static_cast<unsigned char>(text[pos + 1]) <= 0x9F) return true;
    }
    return false;
}

// A strict reader of RFC 8259 JSON, written apart from the writer and from winops' UTF-8 table:
// it takes one value and nothing after it but blanks, refuses what the grammar does not allow
// (control characters in strings, leading zeros, lone surrogate escapes, ...) and ill-formed UTF-8,
// and turns what it reads into events.
class StrictJsonReader {
public:
    explicit StrictJsonReader(std::string_view text) : text_(text) {}

    bool Read(Events& events) {
        SkipBlanks();
        if (!Value(events, 0)) return false;
        SkipBlanks();
        return pos_ == text_.size();
    }

private:
    static constexpr int kMaxDepth = 1000;

    bool AtEnd() const { return pos_ >= text_.size(); }
    unsigned char Peek() const { return AtEnd() ? 0 : static_cast<unsigned char>(text_[pos_]); }
    bool Take(char c) {
        if (AtEnd() || text_[pos_] != c) return false;
        ++pos_;
        return true;
    }
    void SkipBlanks() {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')) ++pos_;
    }
    bool Literal(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }

    bool Value(Events& events, int depth) {
        if (depth > kMaxDepth) return false;
        switch (Peek()) {
            case '{': return Container(events, depth, '{', '}');
            case '[': return Container(events, depth, '[', ']');
            case '"': {
                std::string text;
                if (!String(text)) return false;
                events.push_back("s" + text);
                return true;
            }
            case 't': events.push_back("true"); return Literal("true");
            case 'f': events.push_back("false"); return Literal("false");
            case 'n': events.push_back("null"); return Literal("null");
            default: return Number(events);
        }
    }

    bool Container(Events& events, int depth, char open, char close) {
        ++pos_;
        events.emplace_back(1, open);
        SkipBlanks();
        if (!Take(close)) {
            do {
                SkipBlanks();
                if (open == '{') {
                    std::string key;
                    if (Peek() != '"' || !String(key)) return false;
                    events.push_back("k" + key);
                    SkipBlanks();
                    if (!Take(':')) return false;
                    SkipBlanks();
                }
                if (!Value(events, depth + 1)) return false;
                SkipBlanks();
            } while (Take(','));
            if (!Take(close)) return false;
        }
        events.emplace_back(1, close);
        return true;
    }

    bool Digits() {
        const std::size_t start = pos_;
        while (Peek() >= '0' && Peek() <= '9') ++pos_;
        return pos_ > start;
    }

    bool Number(Events& events) {
        const std::size_t start = pos_;
        Take('-');
        if (Peek() == '0') {
            ++pos_;
        } else if (!Digits()) {
            return false;
        }
        if (Take('.') && !Digits()) return false;
        if (Take('e') || Take('E')) {
            if (!Take('+')) Take('-');
            if (!Digits()) return false;
        }
        events.push_back("i" + std::string(text_.substr(start, pos_ - start)));
        return true;
    }

    bool Hex4(std::uint32_t& value) {
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const unsigned char c = Peek();
            std::uint32_t digit;
            if (c >= '0' && c <= '9') digit = c - '0';
            else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
            else return false;
            value = value * 16 + digit;
            ++pos_;
        }
        return true;
    }

    bool Escape(std::string& out) {
        const unsigned char c = Peek();
        ++pos_;
        switch (c) {
            case '"': out += '"'; return true;
            case '\\': out += '\\'; return true;
            case '/': out += '/'; return true;
            case 'b': out += '\b'; return true;
            case 'f': out += '\f'; return true;
            case 'n': out += '\n'; return true;
            case 'r': out += '\r'; return true;
            case 't': out += '\t'; return true;
            case 'u': break;
            default: return false;
        }
        std::uint32_t unit;
        if (!Hex4(unit)) return false;
        if (unit >= 0xDC00 && unit <= 0xDFFF) return false;  // a low surrogate alone
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            std::uint32_t low;
            if (!Take('\\') || !Take('u') || !Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(out, unit);
        return true;
    }

    bool String(std::string& out) {
        ++pos_;  // the opening quote
        while (!AtEnd()) {
            const unsigned char c = Peek();
            if (c == '"') {
                ++pos_;
                return true;
            }
            if (c < 0x20) return false;
            if (c == '\\') {
                ++pos_;
                if (!Escape(out)) return false;
            } else if (c < 0x80) {
                out += static_cast<char>(c);
                ++pos_;
            } else {
                const std::size_t start = pos_;
                if (!SkipUtf8Character(text_, pos_)) return false;
                out.append(text_.substr(start, pos_ - start));
            }
        }
        return false;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// The fuzzer's bytes as calls to the writer, one byte naming each: 0 BeginObject, 1 BeginArray,
// 2 the End of the innermost, 3 String, 4 Integer, 5 Key (modulo 6). A String or Key is followed
// by a length byte and that many bytes, an Integer by 8 bytes, little-endian. A call that would
// break the nesting (a value where a key belongs, an End after a key, ...) is left out; once the
// outermost value is complete, the rest is ignored. What is still open at the end is closed.
class Calls {
public:
    Calls(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    void Make(cli::JsonWriter& json, Events& expected) {
        while (pos_ < size_ && !done_) {
            switch (data_[pos_++] % 6) {
                case 0: Begin(json, expected, true); break;
                case 1: Begin(json, expected, false); break;
                case 2: if (!open_.empty() && !keyPending_) End(json, expected); break;
                case 3: {
                    const std::string_view text = Bytes();
                    if (!CanValue()) break;
                    json.String(text);
                    expected.push_back("s" + winops::SanitizeUtf8(text));
                    ValueDone();
                    break;
                }
                case 4: {
                    const std::int64_t value = Integer();
                    if (!CanValue()) break;
                    json.Integer(value);
                    expected.push_back("i" + std::to_string(value));
                    ValueDone();
                    break;
                }
                case 5: {
                    const std::string_view key = Bytes();
                    if (open_.empty() || !open_.back() || keyPending_) break;
                    json.Key(key);
                    expected.push_back("k" + winops::SanitizeUtf8(key));
                    keyPending_ = true;
                    break;
                }
            }
        }
        if (keyPending_) {
            json.String("");
            expected.push_back("s");
            ValueDone();
        }
        while (!open_.empty()) End(json, expected);
        if (!done_) {
            json.Integer(0);
            expected.push_back("i0");
        }
    }

private:
    static constexpr std::size_t kMaxDepth = 100;

    bool CanValue() const { return !done_ && (open_.empty() || !open_.back() || keyPending_); }

    void ValueDone() {
        keyPending_ = false;
        done_ = open_.empty();
    }

    void Begin(cli::JsonWriter& json, Events& expected, bool object) {
        if (!CanValue() || open_.size() == kMaxDepth) return;
        object ? json.BeginObject() : json.BeginArray();
        expected.push_back(object ? "{" : "[");
        keyPending_ = false;
        open_.push_back(object);
    }

    void End(cli::JsonWriter& json, Events& expected) {
        const bool object = open_.back();
        object ? json.EndObject() : json.EndArray();
        expected.push_back(object ? "}" : "]");
        open_.pop_back();
        ValueDone();
    }

    std::string_view Bytes() {
        if (pos_ >= size_) return {};
        const std::size_t wanted = data_[pos_++];
        const std::size_t length = std::min(wanted, size_ - pos_);
        const std::string_view bytes(reinterpret_cast<const char*>(data_ + pos_), length);
        pos_ += length;
        return bytes;
    }

    std::int64_t Integer() {
        std::uint64_t bits = 0;
        for (int i = 0; i < 8 && pos_ < size_; ++i) bits |= std::uint64_t{data_[pos_++]} << (8 * i);
        return static_cast<std::int64_t>(bits);
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    std::vector<bool> open_;  // for each open container: whether it is an object
    bool keyPending_ = false;
    bool done_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The whole input as one string literal: it reads back as the bytes with each ill-formed part
    // replaced, and well-formed UTF-8 (by the reader's own judgement) passes unchanged.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string literal;
    cli::AppendJsonString(literal, bytes);
    Events events;
    Check(StrictJsonReader(literal).Read(events), "a string literal is strict JSON in UTF-8", literal);
    Check(!HasRawControlCharacter(literal), "no control character stands raw in a literal", literal);
    const std::string sanitized = winops::SanitizeUtf8(bytes);
    Check(events.size() == 1 && events[0] == "s" + sanitized, "the literal reads back as the sanitized bytes",
          literal);
    Check(!IsWellFormedUtf8(bytes) || sanitized == bytes, "well-formed UTF-8 passes unchanged", literal);
    Check(winops::SanitizeUtf8(sanitized) == sanitized, "sanitized text stays as it is", literal);

    // The whole input as calls: the document reads back as the calls wrote it.
    cli::JsonWriter json;
    Events expected;
    Calls(data, size).Make(json, expected);
    const std::string document = json.Take();
    events.clear();
    Check(StrictJsonReader(document).Read(events), "the document is strict JSON in UTF-8", document);
    Check(!HasRawControlCharacter(document), "no control character stands raw in the document", document);
    Check(events == expected, "the document reads back as written", document);
    return 0;
}
