// What fensterlot-info props prints: a window's properties and attributes, as text in xprop's manner or as JSON.
#include "cli/props_output.h"

#include <string_view>
#include <vector>

#include "cli/json_writer.h"
#include "winops/control_escape.h"

namespace cli {
namespace {

void AppendItems(std::string& out, const std::vector<winops::PropItem>& items, std::string_view equals) {
    for (const winops::PropItem& item : items) {
        out += winops::EscapeControlCharacters(item.name);
        if (!item.type.empty()) out += "(" + winops::EscapeControlCharacters(item.type) + ")";
        if (item.lines.size() == 1) {
            out += equals;
            out += winops::EscapeControlCharacters(item.lines.front());
        } else if (item.lines.empty()) {
            out += equals.substr(0, equals.size() - 1);
        } else {
            out += ':';
            for (const std::string& line : item.lines) out += "\n\t" + winops::EscapeControlCharacters(line);
        }
        out += '\n';
    }
}

void WriteItems(JsonWriter& json, std::string_view key, const std::vector<winops::PropItem>& items) {
    json.Key(key);
    json.BeginArray();
    for (const winops::PropItem& item : items) {
        json.BeginObject();
        json.Key("name");
        json.String(item.name);
        json.Key("type");
        if (item.type.empty())
            json.Null();
        else
            json.String(item.type);
        json.Key("format");
        if (item.format == 0)
            json.Null();
        else
            json.Integer(item.format);
        json.Key("value");
        json.BeginArray();
        for (const std::string& line : item.lines) json.String(line);
        json.EndArray();
        json.EndObject();
    }
    json.EndArray();
}

}  // namespace

std::string PropsText(const winops::WindowProps& props) {
    std::string out;
    AppendItems(out, props.properties, " = ");
    if (!props.attributes.empty()) {
        out += '\n';
        AppendItems(out, props.attributes, ": ");
    }
    return out;
}

std::string PropsJson(winops::Hwnd hwnd, const winops::WindowProps& props) {
    JsonWriter json;
    json.BeginObject();
    json.Key("handle");
    json.Integer(hwnd);
    WriteItems(json, "properties", props.properties);
    WriteItems(json, "attributes", props.attributes);
    json.EndObject();
    return json.Take() + "\n";
}

}  // namespace cli
