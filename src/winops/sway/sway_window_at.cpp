// The view at a screen point in sway's tree: the workspace each output shows, floating views above tiled ones.
#include "winops/sway/sway_tree.h"

namespace winops::sway {
namespace {

bool Contains(const Rect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// The deepest visible view below `node` (not `node` itself) at the point, children in their
// order: floating ones top first, then the tiled, which do not overlap.
Hwnd ViewBelow(const SwayTree& tree, const SwayNode& node, int x, int y) {
    for (const Hwnd id : node.children) {
        const SwayNode* child = tree.Find(id);
        if (!child || !Contains(child->outer, x, y)) continue;
        if (child->view) {
            if (child->visible) return child->id;
            continue;  // a tab behind another
        }
        if (const Hwnd found = ViewBelow(tree, *child, x, y)) return found;
        // A floating container covers what lies beneath it, views or not.
        if (child->floating && child->parent == child->workspace) return child->id;
    }
    return 0;
}

}  // namespace

Hwnd SwayTree::WindowAt(int x, int y) const {
    const SwayNode* root = Find(Root());
    if (!root) return 0;
    for (const Hwnd outputId : root->children) {
        const SwayNode* output = Find(outputId);
        if (!output || output->currentWorkspace.empty() || !Contains(output->rect, x, y)) continue;
        for (const Hwnd workspaceId : output->children) {
            const SwayNode* workspace = Find(workspaceId);
            if (!workspace || workspace->name != output->currentWorkspace) continue;
            const Hwnd view = ViewBelow(*this, *workspace, x, y);
            return view != 0 ? view : workspace->id;
        }
        return output->id;
    }
    return 0;
}

}  // namespace winops::sway
