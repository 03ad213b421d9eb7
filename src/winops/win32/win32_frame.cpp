// The outline on Win32: where a window shows, and the windows of ours that show its ring.
#include "winops/win32/win32_frame.h"

#include "winops/win32/win32_dpi_scope.h"
#include "winops/win32/win32_pass_through.h"
#include "winops/win32/win32_visible_region.h"

namespace winops::win32 {

void Win32FrameDrawing::Survey(Hwnd hwnd, Surface& surface) {
    const PhysicalPixelsScope physical;
    const HWND window = static_cast<HWND>(LongToHandle(hwnd));
    RECT outer{};
    if (!IsWindow(window) || !GetWindowRect(window, &outer)) return;
    surface.outer = {outer.left, outer.top, outer.right, outer.bottom};
    // Outlines shown are no windows above this one: where they cross it, the new outline inverts
    // what they show, as a second inversion of the same pixels does.
    // Nor is a shield of ours that takes the pointer over a window (win32_pass_through.h).
    surface.visible = VisibleRegion(window, [this](HWND w) { return rings_.Holds(w) || PassesThrough(w); });
}

void Win32FrameDrawing::ShowRing(Hwnd hwnd, const std::vector<Rect>& ring, bool) {
    const PhysicalPixelsScope physical;
    // What the outlines shown before show is what lies beneath the new one where they cross.
    const std::vector<const RingWindows*> shownBefore = rings_.InOrder();
    rings_.Add(hwnd, ringClass_, ring, shownBefore);
}

}  // namespace winops::win32
