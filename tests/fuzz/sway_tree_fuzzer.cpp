// Fuzzes reading sway's tree: whatever the JSON, the table is one tree from its root, the window at a point and where a node shows stay within it, the changes from one tree to the next name what changed, and each node's props are its own fields.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "winops/screen_region.h"
#include "winops/sway/sway_tree.h"
#include "winops/sway/sway_tree_changes.h"
#include "winops/sway/sway_window_props.h"

namespace {

using winops::Hwnd;
using winops::sway::SwayNode;
using winops::sway::SwayTree;

// A broken property: named on stderr, then the fuzzer reports the input as a crash.
void Check(bool holds, const char* property, Hwnd id) {
    if (holds) return;
    std::fprintf(stderr, "broken: %s, node %d\n", property, id);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<SwayTree> tree = SwayTree::Parse(text);
    if (!tree) return 0;
    // From the root, every node is reached once, through its parent's child list.
    const Hwnd root = tree->Root();
    Check(root > 0 && tree->Find(root) && tree->Find(root)->parent == 0, "the root comes first", root);
    std::set<Hwnd> seen;
    std::vector<Hwnd> stack{root};
    while (!stack.empty()) {
        const Hwnd id = stack.back();
        stack.pop_back();
        const SwayNode* node = tree->Find(id);
        Check(node != nullptr, "every child is in the table", id);
        Check(id > 0, "ids are positive", id);
        Check(seen.insert(id).second, "each node once", id);
        for (const Hwnd child : node->children) {
            Check(tree->Find(child) && tree->Find(child)->parent == id, "a child's parent is the node", child);
            stack.push_back(child);
        }
        // Where a node shows lies on the outputs that show a workspace, and nowhere for a hidden one.
        const winops::ScreenRegion visible = tree->VisibleRegion(id);
        Check(visible.Empty() || tree->MapStateOf(*node) == winops::MapState::Viewable, "hidden shows nowhere", id);
        winops::ScreenRegion outside = visible;
        outside.Subtract(tree->VisibleRegion(root));
        Check(outside.Empty(), "shown within the outputs", id);
    }
    Check(seen.size() == tree->Size(), "the table holds the tree alone", root);
    // Props: a node of the table has them, with its own id and without its children's lists; a
    // handle the table does not hold has none. A few nodes: each one reads the whole text again.
    std::size_t propped = 0;
    for (const SwayNode& node : tree->Nodes()) {
        if (++propped > 8) break;
        const std::optional<winops::WindowProps> props = winops::sway::NodeProps(*tree, node.id);
        Check(props.has_value(), "a node has props", node.id);
        bool idSeen = false;
        for (const winops::PropItem& item : props->properties) {
            Check(item.name != "nodes" && item.name != "floating_nodes", "no children's list among the fields", node.id);
            if (item.name == "id")
                idSeen = item.lines == std::vector<std::string>{std::to_string(node.id)};
        }
        Check(idSeen, "the id among the fields", node.id);
    }
    Check(!winops::sway::NodeProps(*tree, 0) && !winops::sway::NodeProps(*tree, -1), "no props for no node", root);
    // From a tree to itself nothing changes; to the root alone, everything below it has gone.
    Check(winops::sway::TreeChanges(*tree, *tree).empty(), "no change from a tree to itself", root);
    const std::optional<SwayTree> bare = SwayTree::Parse(R"({"id":)" + std::to_string(root) + "}");
    Check(bare.has_value(), "the bare root reads", root);
    const std::vector<winops::WindowChange> gone = winops::sway::TreeChanges(*tree, *bare);
    std::size_t destroyed = 0;
    for (const winops::WindowChange& change : gone) {
        Check(change.window != root || change.kind != winops::WindowChange::Kind::Destroyed, "the root stays", root);
        destroyed += change.kind == winops::WindowChange::Kind::Destroyed;
    }
    Check(destroyed + 1 == tree->Size(), "every node below the root destroyed", root);
    // The window at a point, the point taken from the input: a node that shows, or none.
    if (size >= 8) {
        std::int32_t point[2];
        std::memcpy(point, data + size - 8, 8);
        const Hwnd at = tree->WindowAt(point[0] % 4096, point[1] % 4096);
        Check(at == 0 || (tree->Find(at) && tree->MapStateOf(*tree->Find(at)) == winops::MapState::Viewable),
              "the window at a point shows", at);
    }
    return 0;
}
