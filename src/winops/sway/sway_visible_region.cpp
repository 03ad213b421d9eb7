// Where a node of sway's tree shows on the screen: inside its output, below the floating views above it.
#include "winops/sway/sway_tree.h"

namespace winops::sway {

ScreenRegion SwayTree::VisibleRegion(Hwnd id) const {
    const SwayNode* node = Find(id);
    if (!node || MapStateOf(*node) != MapState::Viewable) return {};
    if (node->parent == 0) {
        std::vector<Rect> outputs;
        for (const Hwnd outputId : node->children) {
            const SwayNode* output = Find(outputId);
            if (output && MapStateOf(*output) == MapState::Viewable) outputs.push_back(output->rect);
        }
        return ScreenRegion::Union(outputs);
    }
    const SwayNode* output = Find(node->output);
    if (!output) return {};
    ScreenRegion region(output->rect);
    const SwayNode* workspace = Find(node->workspace);
    if (!workspace) return region;  // an output
    // The floating node of the workspace that `node` lies in, if it is floating: only those above
    // it cover it. A tiled node lies beneath them all.
    Hwnd top = 0;
    if (node->floating)
        for (const SwayNode* at = node; at; at = Find(at->parent))
            if (at->parent == workspace->id) {
                top = at->id;
                break;
            }
    for (const Hwnd childId : workspace->children) {
        if (childId == top) break;
        const SwayNode* child = Find(childId);
        if (!child || !child->floating) break;  // the floating ones come first
        region.Subtract(child->outer);
    }
    return region;
}

}  // namespace winops::sway
