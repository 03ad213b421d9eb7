// A small JSON writer: objects, arrays, strings and integers, always valid UTF-8 on output.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// Appends `text` as a JSON string literal: '"' and '\' escaped, every control character as \uXXXX
// (the C0 characters, DEL and the C1 characters U+0080 to U+009F, so that none stands raw in the
// output and the text still reads back exactly), each ill-formed part of the UTF-8 (a stray byte,
// a cut or overlong sequence, a surrogate, a value past U+10FFFF) replaced by one U+FFFD.
void AppendJsonString(std::string& out, std::string_view text);

// Writes one JSON value into a string, compact. The caller keeps the nesting right (a key before
// each value inside an object); the writer puts the commas and colons. The text can be taken all
// at once when the value is complete, or in parts as it is written, to be sent on while the rest
// is still to come.
class JsonWriter {
public:
    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }
    void Key(std::string_view key);
    void String(std::string_view value);
    void Integer(std::int64_t value);
    void Bool(bool value);
    void Null();

    // The text written since the last Take, taken out of the writer, which goes on where it was.
    std::string Take();

private:
    void BeforeValue();
    void Open(char bracket);
    void Close(char bracket);

    std::string out_;
    // For each open object or array: whether it has an element yet.
    std::vector<bool> hasElement_;
    bool afterKey_ = false;
};

}  // namespace cli
