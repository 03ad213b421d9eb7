// The view at a screen point in sway's tree: the workspace each output shows, floating views above tiled ones.
#include <vector>

#include "winops/sway/sway_tree.h"

namespace winops::sway {
namespace {

bool Contains(const Rect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// The first visible view at the point in `top` or below it, depth first in the children's order:
// floating ones top first, then the tiled, which do not overlap. A tab behind another is passed
// over. An explicit stack: no nesting of containers can exhaust the call stack.
Hwnd ViewAt(const SwayTree& tree, Hwnd top, int x, int y) {
    std::vector<Hwnd> stack{top};
    while (!stack.empty()) {
        const SwayNode* node = tree.Find(stack.back());
        stack.pop_back();
        if (!node || !Contains(node->outer, x, y)) continue;
        if (node->view) {
            if (node->visible) return node->id;
            continue;
        }
        stack.insert(stack.end(), node->children.rbegin(), node->children.rend());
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
        const std::vector<const SwayNode*> shown = ShownWorkspaces();
        // The floating views first, as sway draws them on every output they reach: the last
        // output's workspace's on top, each workspace's own top first.
        for (auto workspace = shown.rbegin(); workspace != shown.rend(); ++workspace)
            for (const Hwnd childId : (*workspace)->children) {
                const SwayNode* child = Find(childId);
                if (!child || !child->floating) break;
                if (const Hwnd view = ViewAt(*this, childId, x, y)) return view;
                // A floating container covers what lies beneath it, views or not.
                if (Contains(child->outer, x, y) && MapStateOf(*child) == MapState::Viewable) return child->id;
            }
        for (const SwayNode* workspace : shown) {
            if (workspace->output != output->id) continue;
            for (const Hwnd childId : workspace->children)
                if (const Hwnd view = ViewAt(*this, childId, x, y)) return view;
            return workspace->id;
        }
        return output->id;
    }
    return 0;
}

}  // namespace winops::sway
