// sway's tree (get_tree) as a flat table of nodes, and what it says of where each node shows.
#include "winops/sway/sway_tree.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

namespace winops::sway {
namespace {

using nlohmann::json;

// The member `key` of an object, if it is there and of the kind asked for; never throws.
const json* Member(const json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::optional<std::int64_t> IntegerOf(const json& object, const char* key) {
    const json* value = Member(object, key);
    if (!value || !value->is_number_integer()) return std::nullopt;
    return value->get<std::int64_t>();
}

int IntOf(const json& object, const char* key) {
    const std::int64_t value = IntegerOf(object, key).value_or(0);
    // Screen coordinates: far outside any screen is as good as the edge of the range.
    constexpr std::int64_t kLimit = 1 << 28;
    return static_cast<int>(value < -kLimit ? -kLimit : value > kLimit ? kLimit : value);
}

std::optional<std::string> StringOf(const json& object, const char* key) {
    const json* value = Member(object, key);
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

// A {"x", "y", "width", "height"} member as our rectangle (right and bottom exclusive).
Rect RectOf(const json& object, const char* key) {
    const json* r = Member(object, key);
    if (!r) return {};
    const int x = IntOf(*r, "x");
    const int y = IntOf(*r, "y");
    return {x, y, x + IntOf(*r, "width"), y + IntOf(*r, "height")};
}

// One node still to be read: where it lies in the JSON and in the tree.
struct Pending {
    const json* node;
    Hwnd parent;
    bool floating;
    Hwnd workspace;
    Hwnd output;
    int depth;  // 0 for the root
};

}  // namespace

std::optional<SwayTree> SwayTree::Parse(std::string_view text) {
    const json document = json::parse(text, nullptr, false);
    if (!document.is_object()) return std::nullopt;
    SwayTree tree;
    // An explicit stack: no depth of nesting can exhaust the call stack.
    std::vector<Pending> stack{{&document, 0, false, 0, 0, 0}};
    while (!stack.empty()) {
        const Pending at = stack.back();
        stack.pop_back();
        const json& j = *at.node;
        const std::optional<std::int64_t> id = IntegerOf(j, "id");
        if (!id || *id <= 0 || *id > INT32_MAX || tree.index_.count(static_cast<Hwnd>(*id))) continue;
        SwayNode node;
        node.id = static_cast<Hwnd>(*id);
        node.parent = at.parent;
        node.type = StringOf(j, "type").value_or("");
        node.name = StringOf(j, "name").value_or("");
        const json* properties = Member(j, "window_properties");
        node.ownClass = StringOf(j, "app_id");
        if (!node.ownClass && properties) node.ownClass = StringOf(*properties, "class");
        if (properties) node.instance = StringOf(*properties, "instance");
        const std::int64_t pid = IntegerOf(j, "pid").value_or(0);
        node.pid = pid > 0 && pid <= INT32_MAX ? static_cast<Htask>(pid) : 0;
        node.view = Member(j, "pid") != nullptr || Member(j, "app_id") != nullptr;
        const json* visible = Member(j, "visible");
        node.visible = visible && *visible == true;
        const json* focused = Member(j, "focused");
        node.focused = focused && *focused == true;
        node.floating = at.floating || node.type == "floating_con";
        node.rect = RectOf(j, "rect");
        const json* deco = Member(j, "deco_rect");
        const int title = deco ? IntOf(*deco, "height") : 0;
        node.outer = node.rect;
        if (title > 0) node.outer.top -= title;
        const Rect window = RectOf(j, "window_rect");
        node.inside = {node.rect.left + window.left, node.rect.top + window.top, node.rect.left + window.right,
                       node.rect.top + window.bottom};
        // The levels are sway's: the outputs below the root, their workspaces below them.
        node.output = at.depth == 1 ? node.id : at.output;
        node.workspace = at.depth == 2 ? node.id : at.workspace;
        if (at.depth == 1) node.currentWorkspace = StringOf(j, "current_workspace").value_or("");

        // Children: the floating ones first, sway's bottom-to-top list reversed, then the tiled.
        std::vector<Pending> children;
        if (const json* floating = Member(j, "floating_nodes"); floating && floating->is_array())
            for (auto it = floating->rbegin(); it != floating->rend(); ++it)
                children.push_back({&*it, node.id, true, node.workspace, node.output, at.depth + 1});
        if (const json* tiled = Member(j, "nodes"); tiled && tiled->is_array())
            for (const json& child : *tiled)
                children.push_back({&child, node.id, node.floating, node.workspace, node.output, at.depth + 1});
        // Read in order, so that a child list names only the children that made it into the table.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
        if (at.parent != 0) tree.nodes_[tree.index_.at(at.parent)].children.push_back(node.id);
        tree.index_.emplace(node.id, tree.nodes_.size());
        tree.nodes_.push_back(std::move(node));
    }
    if (tree.nodes_.empty()) return std::nullopt;
    tree.text_ = std::make_shared<const std::string>(text);
    return tree;
}

const SwayNode* SwayTree::Find(Hwnd id) const {
    const auto it = index_.find(id);
    return it == index_.end() ? nullptr : &nodes_[it->second];
}

const std::string& SwayTree::Text() const {
    static const std::string kNone;
    return text_ ? *text_ : kNone;
}

MapState SwayTree::MapStateOf(const SwayNode& node) const {
    if (node.parent == 0) return MapState::Viewable;
    const SwayNode* output = Find(node.output);
    if (!output || output->currentWorkspace.empty())
        return node.id == node.output ? MapState::Unmapped : MapState::Unviewable;
    if (node.id == node.output) return MapState::Viewable;
    const SwayNode* workspace = Find(node.workspace);
    if (!workspace) return MapState::Unviewable;
    const bool shown = workspace->name == output->currentWorkspace;
    if (node.id == node.workspace) return shown ? MapState::Viewable : MapState::Unmapped;
    if (!shown) return MapState::Unviewable;
    if (node.view) return node.visible ? MapState::Viewable : MapState::Unmapped;
    // A container shows where a view below it does.
    std::vector<Hwnd> below = node.children;
    while (!below.empty()) {
        const SwayNode* child = Find(below.back());
        below.pop_back();
        if (!child) continue;
        if (child->view && child->visible) return MapState::Viewable;
        below.insert(below.end(), child->children.begin(), child->children.end());
    }
    return MapState::Unmapped;
}

Hwnd SwayTree::ViewOfProcess(Htask pid) const {
    Hwnd first = 0;
    for (const SwayNode& node : nodes_) {
        if (!node.view || node.pid != pid || pid <= 0) continue;
        if (node.focused) return node.id;
        if (first == 0) first = node.id;
    }
    return first;
}

Hwnd SwayTree::ViewOfProcess(Htask pid, std::string_view title) const {
    Hwnd newest = 0;
    for (const SwayNode& node : nodes_)
        if (node.view && pid > 0 && node.pid == pid && node.name == title) newest = std::max(newest, node.id);
    return newest;
}

Hwnd SwayTree::FrameSample(Htask pid) const {
    if (const Hwnd own = ViewOfProcess(pid)) return own;
    Hwnd any = 0;
    for (const SwayNode& node : nodes_) {
        if (!node.view) continue;
        if (node.floating) return node.id;
        if (any == 0) any = node.id;
    }
    return any;
}

Hwnd SwayTree::FocusedWorkspace() const {
    for (const SwayNode& node : nodes_)
        if (node.focused && node.workspace != 0) return node.workspace;
    for (const SwayNode& node : nodes_)
        if (node.id == node.workspace && MapStateOf(node) == MapState::Viewable) return node.id;
    return 0;
}

}  // namespace winops::sway
