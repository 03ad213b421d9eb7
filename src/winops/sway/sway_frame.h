// Drawing the window outline on sway: device contexts, pens, and the outlines the overlay shows.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "winops/drawing_objects.h"
#include "winops/records.h"
#include "winops/screen_region.h"
#include "winops/sway/sway_overlay.h"
#include "winops/sway/sway_tree.h"

namespace winops::sway {

// A context learns, when it is obtained, its window's outer rectangle and where the window shows
// (SwayTree::VisibleRegion), from the tree `tree` gives then; for a window whose outline is shown
// nothing is asked, as taking it away needs nothing. Rectangle under R2_NOT on the context of a
// window whose outline is not shown shows it: the pixels the pen covers (winops::FrameRing,
// clipped to the context) where the window shows. On the context of a window whose outline is
// shown it takes that outline away, whatever has become of the window: the outlines are known by
// their window. After each change every outline shown goes to the overlay as one list of
// rectangles; those still shown go with this object. Without an overlay nothing is drawn and
// Rectangle says false. OutlineOutdated tells whether the ring shown on a window differs from the
// ring the same Rectangle would show now, from the tree `tree` gives now.
class SwayFrameDrawing {
public:
    SwayFrameDrawing(Overlay* overlay, std::function<const SwayTree*()> tree);
    SwayFrameDrawing(const SwayFrameDrawing&) = delete;
    SwayFrameDrawing& operator=(const SwayFrameDrawing&) = delete;
    ~SwayFrameDrawing();

    Hdc GetWindowDC(Hwnd hwnd);
    int ReleaseDC(Hwnd hwnd, Hdc dc);
    int SetROP2(Hdc dc, int mode) { return objects_.SetROP2(dc, mode); }
    Hpen CreatePen(int style, int width, std::uint32_t colour) { return objects_.CreatePen(style, width, colour); }
    Hgdiobj GetStockObject(int object) const { return objects_.GetStockObject(object); }
    Hgdiobj SelectObject(Hdc dc, Hgdiobj object) { return objects_.SelectObject(dc, object); }
    bool Rectangle(Hdc dc, int left, int top, int right, int bottom);
    bool DeleteObject(Hgdiobj object) { return objects_.DeleteObject(object); }
    bool OutlineOutdated(Hwnd hwnd);
    bool Outlining() const { return !shown_.empty(); }

private:
    // What a context knows of its window, besides what DrawingObjects keeps.
    struct Surface {
        Rect outer;            // screen coordinates
        ScreenRegion visible;  // where the window shows
        bool surveyed = false;
    };
    // An outline shown: the pixels, and the Rectangle that drew them.
    struct Shown {
        std::vector<Rect> ring;
        int left = 0, top = 0, right = 0, bottom = 0, penWidth = 0;
    };
    void Survey(Hwnd hwnd, Surface& surface);
    static std::vector<Rect> RingOn(const Surface& surface, const Shown& drawn);
    void ShowAll();

    Overlay* overlay_;
    std::function<const SwayTree*()> tree_;
    DrawingObjects objects_;
    std::map<Hdc, Surface> surfaces_;            // by the context, while it is not released
    std::map<Hwnd, Shown> shown_;                // by the window outlined
};

}  // namespace winops::sway
