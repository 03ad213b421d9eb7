// Everything sway's tree tells of one node, field by field as get_tree gives it, for fensterlot-info props.
#include "winops/sway/sway_window_props.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace winops::sway {
namespace {

// The document is read in sway's order of fields where its objects are small enough (sway's have
// some 60 members at most): ordered_json finds each member of an object by going through the
// ones before it, so that an object of n members costs n * n / 2 steps. Past the bound the fields
// come sorted by name, at the cost of a map's.
constexpr std::size_t kMostOrderedMembers = 256;

// The most members of one object of the document, found without recursion.
std::size_t MostMembers(const nlohmann::json& document) {
    std::size_t most = 0;
    std::vector<const nlohmann::json*> stack{&document};
    while (!stack.empty()) {
        const nlohmann::json& value = *stack.back();
        stack.pop_back();
        if (value.is_object()) most = std::max(most, value.size());
        if (value.is_structured())
            for (const nlohmann::json& inner : value) stack.push_back(&inner);
    }
    return most;
}

// The node's valid id, as SwayTree reads it; 0 for none.
template <typename Json>
Hwnd IdOf(const Json& node) {
    if (!node.is_object()) return 0;
    const auto it = node.find("id");
    if (it == node.end() || !it->is_number_integer()) return 0;
    const std::int64_t id = it->template get<std::int64_t>();
    return id > 0 && id <= INT32_MAX ? static_cast<Hwnd>(id) : 0;
}

// The JSON of the node `id`, found as SwayTree::Parse takes nodes: depth first, the floating
// children (the top one first) before the tiled ones, a node without a valid id or with one seen
// before left out with everything below it. Null where there is none.
template <typename Json>
const Json* FindNode(const Json& document, Hwnd id) {
    std::unordered_set<Hwnd> seen;
    std::vector<const Json*> stack{&document};
    while (!stack.empty()) {
        const Json& node = *stack.back();
        stack.pop_back();
        const Hwnd at = IdOf(node);
        if (at == 0 || !seen.insert(at).second) continue;
        if (at == id) return &node;
        // Pushed in reverse: the tiled ones last to first, then the floating ones bottom to top.
        if (const auto tiled = node.find("nodes"); tiled != node.end() && tiled->is_array())
            for (auto it = tiled->rbegin(); it != tiled->rend(); ++it) stack.push_back(&*it);
        if (const auto floating = node.find("floating_nodes"); floating != node.end() && floating->is_array())
            for (const Json& child : *floating) stack.push_back(&child);
    }
    return nullptr;
}

// A number as sway (json-c) writes it, and swaymsg writes it again: integers as they are,
// fractions with 17 significant digits, and a fraction that is whole with ".0". Never by the
// locale: a German one would write a comma.
template <typename Json>
std::string NumberText(const Json& value) {
    if (!value.is_number_float()) return value.dump();
    char text[64];
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, value.template get<double>(), std::chars_format::general, 17);
    if (error != std::errc()) return value.dump();
    std::string written(text, end);
    if (written.find_first_of(".e") == std::string::npos) written += ".0";
    return written;
}

// JSON on one line; a string's bytes are sway's (repaired to well-formed UTF-8 before parsing)
// and stay as they are.
template <typename Json>
std::string JsonText(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// A value inside an object's line: a string's characters, a number as sway writes it, the rest as JSON.
template <typename Json>
std::string MemberText(const Json& value) {
    if (value.is_string()) return value.template get<std::string>();
    if (value.is_number()) return NumberText(value);
    return JsonText(value);
}

template <typename Json>
PropItem FieldItem(const std::string& name, const Json& value) {
    PropItem item;
    item.name = name;
    switch (value.type()) {
    case Json::value_t::string: {
        item.type = "string";
        const std::string& text = value.template get_ref<const std::string&>();
        if (!text.empty()) item.lines.push_back(text);
        break;
    }
    case Json::value_t::boolean:
        item.type = "bool";
        item.lines.push_back(value.template get<bool>() ? "true" : "false");
        break;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        item.type = "number";
        item.lines.push_back(NumberText(value));
        break;
    case Json::value_t::array:
        item.type = "array";
        item.lines.push_back(JsonText(value));
        break;
    case Json::value_t::object:
        item.type = "object";
        for (const auto& [key, member] : value.items()) item.lines.push_back(key + ": " + MemberText(member));
        break;
    default:
        item.type = "null";
        break;
    }
    return item;
}

// The name of the node `id` of the table, as an attribute; nothing where there is no such node.
void AddNameOf(const SwayTree& tree, Hwnd id, const char* attribute, std::vector<PropItem>& attributes) {
    const SwayNode* node = id != 0 ? tree.Find(id) : nullptr;
    if (node) attributes.push_back({attribute, "string", 0, {node->name}});
}

// The props of the node `id` of the document, its place in the table `known`.
template <typename Json>
std::optional<WindowProps> PropsOf(const SwayTree& tree, const SwayNode& known, const Json& document) {
    const Json* node = FindNode(document, known.id);
    if (!node) return std::nullopt;
    WindowProps props;
    for (const auto& [name, value] : node->items())
        if (name != "nodes" && name != "floating_nodes") props.properties.push_back(FieldItem(name, value));
    AddNameOf(tree, known.output, "output", props.attributes);
    AddNameOf(tree, known.workspace, "workspace", props.attributes);
    return props;
}

}  // namespace

std::optional<WindowProps> NodeProps(const SwayTree& tree, Hwnd id) {
    const SwayNode* known = tree.Find(id);
    if (!known) return std::nullopt;
    // The text has been read once into the table: it parses, and within the bounds of the replies.
    const nlohmann::json sorted = nlohmann::json::parse(tree.Text(), nullptr, false);
    if (MostMembers(sorted) > kMostOrderedMembers) return PropsOf(tree, *known, sorted);
    return PropsOf(tree, *known, nlohmann::ordered_json::parse(tree.Text(), nullptr, false));
}

}  // namespace winops::sway
