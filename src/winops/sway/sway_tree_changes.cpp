// What changed from one of sway's trees to the next, as the changes of a window system that follows its events.
#include "winops/sway/sway_tree_changes.h"

#include <algorithm>
#include <string>
#include <unordered_set>

namespace winops::sway {
namespace {

using Kind = WindowChange::Kind;

// `top` and everything below it; every node for 0. The table lists each node after its parent.
std::unordered_set<Hwnd> Subtree(const SwayTree& tree, Hwnd top) {
    std::unordered_set<Hwnd> ids;
    for (const SwayNode& node : tree.Nodes())
        if (top == 0 || node.id == top || ids.count(node.parent)) ids.insert(node.id);
    return ids;
}

bool Shows(const SwayTree& tree, const SwayNode& node) { return tree.MapStateOf(node) == MapState::Viewable; }

// The sibling just above the node in `tree` among those that have the same parent in `other`
// too: siblings that came or went move no one's place. 0 for none.
Hwnd SiblingAbove(const SwayTree& tree, const SwayNode& node, const SwayTree& other) {
    const SwayNode* parent = tree.Find(node.parent);
    if (!parent) return 0;
    auto it = std::find(parent->children.begin(), parent->children.end(), node.id);
    while (it != parent->children.begin()) {
        --it;
        const SwayNode* sibling = other.Find(*it);
        if (sibling && sibling->parent == node.parent) return *it;
    }
    return 0;
}

WindowChange Change(Kind kind, const SwayNode& node) {
    WindowChange change;
    change.kind = kind;
    change.window = node.id;
    return change;
}

}  // namespace

std::vector<WindowChange> TreeChanges(const SwayTree& before, const SwayTree& after, Hwnd top) {
    const std::unordered_set<Hwnd> then = Subtree(before, top);
    const std::unordered_set<Hwnd> now = Subtree(after, top);
    std::vector<WindowChange> changes;
    for (const SwayNode& node : before.Nodes())
        if (then.count(node.id) && !after.Find(node.id)) changes.push_back(Change(Kind::Destroyed, node));
    for (const SwayNode& node : after.Nodes()) {
        const SwayNode* old = before.Find(node.id);
        if (!now.count(node.id) && !(old && then.count(node.id))) continue;
        if (!old) {
            WindowChange created = Change(Kind::Created, node);
            created.rect = node.outer;
            created.parent = node.parent;
            changes.push_back(std::move(created));
            continue;
        }
        if (old->parent != node.parent) {
            WindowChange moved = Change(Kind::Reparented, node);
            moved.rect = node.outer;
            moved.parent = node.parent;
            changes.push_back(std::move(moved));
        } else if (!(old->outer == node.outer)) {
            WindowChange moved = Change(Kind::MovedOrResized, node);
            moved.rect = node.outer;
            changes.push_back(std::move(moved));
        }
        if (node.view && Shows(before, *old) != Shows(after, node))
            changes.push_back(Change(Shows(after, node) ? Kind::Mapped : Kind::Unmapped, node));
        if (old->floating != node.floating ||
            (old->parent == node.parent && SiblingAbove(before, *old, after) != SiblingAbove(after, node, before)))
            changes.push_back(Change(Kind::Restacked, node));
        if (old->name != node.name) {
            WindowChange title = Change(Kind::PropertyChanged, node);
            title.property = "title";
            title.type = "UTF8_STRING";
            title.value = QuotedText(node.name);
            title.size = node.name.size();
            changes.push_back(std::move(title));
        }
    }
    return changes;
}

}  // namespace winops::sway
