// The outline on sway: where a window shows in the tree, and the overlay that shows every ring.
#include "winops/sway/sway_frame.h"

#include <utility>

namespace winops::sway {

SwayFrameDrawing::SwayFrameDrawing(Overlay* overlay, std::function<const SwayTree*()> tree)
    : overlay_(overlay), tree_(std::move(tree)) {}

SwayFrameDrawing::~SwayFrameDrawing() {
    if (overlay_ && Outlining()) overlay_->ShowRing({});
}

void SwayFrameDrawing::Survey(Hwnd hwnd, Surface& surface) {
    const SwayTree* tree = hwnd > 0 ? tree_() : nullptr;
    const SwayNode* node = tree ? tree->Find(hwnd) : nullptr;
    if (!node) return;  // no window: nothing to draw on
    surface.outer = node->outer;
    surface.visible = tree->VisibleRegion(hwnd);
}

}  // namespace winops::sway
