// Where a node of sway's tree shows on the screen: inside the outputs it lies on, below the floating views above it.
#include "winops/sway/sway_tree.h"

namespace winops::sway {
namespace {

// Whether a floating node hides what lies beneath it: only where it shows itself. A fullscreen
// view lies above the floating views of its workspace, which sway then calls not visible.
bool Covers(const SwayTree& tree, const SwayNode& floating) { return tree.MapStateOf(floating) == MapState::Viewable; }

}  // namespace

std::vector<const SwayNode*> SwayTree::ShownWorkspaces() const {
    std::vector<const SwayNode*> shown;
    const SwayNode* root = Find(Root());
    if (!root) return shown;
    for (const Hwnd outputId : root->children) {
        const SwayNode* output = Find(outputId);
        if (!output || output->currentWorkspace.empty()) continue;
        for (const Hwnd workspaceId : output->children) {
            const SwayNode* workspace = Find(workspaceId);
            if (workspace && workspace->name == output->currentWorkspace) {
                shown.push_back(workspace);
                break;
            }
        }
    }
    return shown;
}

ScreenRegion SwayTree::VisibleRegion(Hwnd id) const {
    const SwayNode* node = Find(id);
    if (!node || MapStateOf(*node) != MapState::Viewable) return {};
    const std::vector<const SwayNode*> shown = ShownWorkspaces();
    if (node->parent == 0 || (node->floating && node->workspace != 0)) {
        // The root, and a floating view, which sway draws on every output it reaches, not only
        // on its workspace's.
        std::vector<Rect> outputs;
        if (const SwayNode* root = Find(Root()))
            for (const Hwnd outputId : root->children) {
                const SwayNode* output = Find(outputId);
                if (output && MapStateOf(*output) == MapState::Viewable) outputs.push_back(output->rect);
            }
        if (node->parent == 0) return ScreenRegion::Union(outputs);
        ScreenRegion region = ScreenRegion::Union(outputs);
        // The floating node of the workspace that `node` lies in: only those above it cover it.
        Hwnd top = 0;
        for (const SwayNode* at = node; at; at = Find(at->parent))
            if (at->parent == node->workspace) {
                top = at->id;
                break;
            }
        // sway draws the floating views of the workspaces shown on every output, one workspace
        // after the other in the order of the outputs, each from the bottom up: those of the
        // workspaces after this one's lie above it, and those listed before it on its own.
        bool after = false;
        for (const SwayNode* workspace : shown) {
            const bool own = workspace->id == node->workspace;
            for (const Hwnd childId : workspace->children) {
                const SwayNode* child = Find(childId);
                if (!child || !child->floating) break;  // the floating ones come first, top first
                if (own && childId == top) break;
                if ((own || after) && Covers(*this, *child)) region.Subtract(child->outer);
            }
            after = after || own;
        }
        return region;
    }
    const SwayNode* output = Find(node->output);
    if (!output) return {};
    ScreenRegion region(output->rect);
    if (!Find(node->workspace)) return region;  // an output
    // A tiled node, or a workspace, lies beneath every floating view drawn on its output, those
    // of the other outputs' workspaces that reach over to it included.
    for (const SwayNode* workspace : shown)
        for (const Hwnd childId : workspace->children) {
            const SwayNode* child = Find(childId);
            if (!child || !child->floating) break;
            if (Covers(*this, *child)) region.Subtract(child->outer);
        }
    return region;
}

}  // namespace winops::sway
