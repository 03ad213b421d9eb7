// The parts of a window's JSON object that every command writes alike: raw texts and attributes.
#include "cli/window_json.h"

namespace cli {
namespace {

// Turns a window's class, text, handle and attributes into JSON keys and values on the caller's
// JsonWriter. WriteWindowFields writes into an object that the caller has opened and will close,
// and leaves the later keys to WriteAttributes.
std::string_view MapStateName(winops::MapState state) {
    switch (state) {
        case winops::MapState::Unmapped: return "unmapped";
        case winops::MapState::Unviewable: return "unviewable";
        case winops::MapState::Viewable: return "viewable";
    }
    return "unmapped";
}

}  // namespace

void WriteRawText(JsonWriter& json, std::optional<std::string_view> text) {
    if (text)
        json.String(*text);
    else
        json.Null();
}

void WriteAttributes(JsonWriter& json, const winops::WindowAttributes* attributes) {
    // The key is written even without attributes, so each object has the same keys in the same
    // order.
    auto integer = [&](std::string_view key, int value) {
        json.Key(key);
        if (attributes)
            json.Integer(value);
        else
            json.Null();
    };
    // Without attributes the zero rectangle only feeds the subtractions below; `integer` then
    // writes null and ignores the numbers.
    const winops::Rect outer = attributes ? attributes->outer : winops::Rect{};
    integer("x", outer.left);
    integer("y", outer.top);
    // Left 10 and right 110 give a width of 100.
    integer("width", outer.right - outer.left);
    integer("height", outer.bottom - outer.top);
    integer("border_width", attributes ? attributes->borderWidth : 0);
    json.Key("map_state");
    WriteRawText(json, attributes ? std::optional(MapStateName(attributes->mapState)) : std::nullopt);
    json.Key("instance");
    // Null both when no attributes were read and when they name no instance.
    WriteRawText(json, attributes && attributes->instance ? std::optional<std::string_view>(*attributes->instance)
                                                          : std::nullopt);
}

void WriteRelatives(JsonWriter& json, const WindowRelatives& relatives) {
    json.Key("parent");
    json.Integer(relatives.parent);
    json.Key("owner");
    json.Integer(relatives.owner);
}

void WriteWindowFields(JsonWriter& json, const TreeWindow& window) {
    json.Key("class");
    WriteRawText(json, window.className);
    json.Key("text");
    WriteRawText(json, window.text);
    json.Key("handle");
    json.Integer(window.hwnd);
    WriteAttributes(json, window.attributes);
}

}  // namespace cli
