// The outline on sway: where a window shows in the tree, and the overlay that shows every ring.
#pragma once

#include <functional>
#include <vector>

#include "winops/outline_drawing.h"
#include "winops/records.h"
#include "winops/sway/sway_overlay.h"
#include "winops/sway/sway_tree.h"

namespace winops::sway {

// The outline on sway (winops::OutlineDrawing keeps its contexts, pens and toggle).
//
// A context learns, when it is obtained, its window's outer rectangle and where the window shows
// (SwayTree::VisibleRegion), from the tree `tree` gives then; OutlineOutdated asks the tree `tree`
// gives now. After each change every outline shown goes to the overlay as one list of rectangles;
// those still shown go with this object. Without an overlay nothing is drawn and Rectangle says
// false.
class SwayFrameDrawing final : public OutlineDrawing {
public:
    SwayFrameDrawing(Overlay* overlay, std::function<const SwayTree*()> tree);
    ~SwayFrameDrawing();

private:
    void Survey(Hwnd hwnd, Surface& surface) override;
    bool CanShow() const override { return overlay_ != nullptr; }
    void ShowRing(Hwnd, const std::vector<Rect>&, bool) override { overlay_->ShowRing(RingsShown()); }
    void HideRing(Hwnd) override { overlay_->ShowRing(RingsShown()); }

    Overlay* overlay_;
    std::function<const SwayTree*()> tree_;
};

}  // namespace winops::sway
