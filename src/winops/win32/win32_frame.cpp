// Drawing the inverted window outline on Win32: device contexts, pens, and the outlines shown.
#include "winops/win32/win32_frame.h"

#include <utility>
#include <vector>

#include "winops/frame_ring.h"
#include "winops/win32/win32_dpi_scope.h"
#include "winops/win32/win32_pass_through.h"
#include "winops/win32/win32_visible_region.h"

namespace winops::win32 {
namespace {

HWND Handle(Hwnd hwnd) { return static_cast<HWND>(LongToHandle(hwnd)); }

}  // namespace

// The ring windows go before their class.
Win32FrameDrawing::~Win32FrameDrawing() {
    shownOrder_.clear();
    shown_.clear();
    shownOn_.clear();
}

std::vector<Hwnd> Win32FrameDrawing::Outlined() const {
    std::vector<Hwnd> windows;
    for (const auto& [hwnd, ring] : shown_) windows.push_back(hwnd);
    return windows;
}

bool Win32FrameDrawing::Outdated(Hwnd hwnd) const {
    const auto shown = shownOn_.find(hwnd);
    if (shown == shownOn_.end()) return false;
    if (!IsWindow(Handle(hwnd))) return true;
    Surface now;
    Survey(hwnd, now);
    return !(now.outer == shown->second.outer) || !(now.visible == shown->second.visible);
}

Hdc Win32FrameDrawing::GetWindowDC(Hwnd hwnd) {
    Surface surface;
    // Taking an outline away needs nothing of the window.
    if (!shown_.count(hwnd)) Survey(hwnd, surface);
    const Hdc handle = objects_.GetWindowDC(hwnd);
    surfaces_.emplace(handle, std::move(surface));
    return handle;
}

void Win32FrameDrawing::Survey(Hwnd hwnd, Surface& surface) const {
    surface.surveyed = true;
    if (hwnd == 0) return;  // no window: nothing to draw on
    const PhysicalPixelsScope physical;
    const HWND window = Handle(hwnd);
    RECT outer{};
    if (!IsWindow(window) || !GetWindowRect(window, &outer)) return;
    surface.outer = {outer.left, outer.top, outer.right, outer.bottom};
    // Outlines shown are no windows above this one: where they cross it, the new outline inverts
    // what they show, as a second inversion of the same pixels does.
    // Nor is a shield of ours that takes the pointer over a window (win32_pass_through.h).
    surface.visible = VisibleRegion(window, [this](HWND w) { return IsOurs(w) || PassesThrough(w); });
}

bool Win32FrameDrawing::IsOurs(HWND window) const {
    for (const auto& [hwnd, ring] : shown_)
        if (ring.Holds(window)) return true;
    return false;
}

int Win32FrameDrawing::ReleaseDC(Hwnd hwnd, Hdc dc) {
    if (objects_.ReleaseDC(hwnd, dc) == 0) return 0;
    surfaces_.erase(dc);
    return 1;
}

int Win32FrameDrawing::SetROP2(Hdc dc, int mode) { return objects_.SetROP2(dc, mode); }
Hpen Win32FrameDrawing::CreatePen(int style, int width, std::uint32_t colour) {
    return objects_.CreatePen(style, width, colour);
}
Hgdiobj Win32FrameDrawing::GetStockObject(int object) { return objects_.GetStockObject(object); }
Hgdiobj Win32FrameDrawing::SelectObject(Hdc dc, Hgdiobj object) { return objects_.SelectObject(dc, object); }
bool Win32FrameDrawing::DeleteObject(Hgdiobj object) { return objects_.DeleteObject(object); }

bool Win32FrameDrawing::Rectangle(Hdc handle, int left, int top, int right, int bottom) {
    const DrawingObjects::Context* dc = objects_.Find(handle);
    if (!dc) return false;
    Surface& surface = surfaces_[handle];
    // Only inverting drawing and the hollow brush exist here: what the outline needs.
    if (dc->mode != R2_NOT) return false;
    // The second inversion: the outline goes, however the window has changed since.
    if (auto shown = shown_.find(dc->hwnd); shown != shown_.end()) {
        shown_.erase(shown);
        shownOn_.erase(dc->hwnd);
        std::erase(shownOrder_, dc->hwnd);
        return true;
    }
    // A context obtained while the outline showed learns now what it draws on.
    if (!surface.surveyed) Survey(dc->hwnd, surface);
    const int penWidth = objects_.PenWidth(*dc);
    const int width = surface.outer.right - surface.outer.left;
    const int height = surface.outer.bottom - surface.outer.top;
    if (width <= 0 || height <= 0) return true;  // nothing to draw on
    ScreenRegion ring = ScreenRegion::Union(FrameRing(left, top, right, bottom, penWidth, width, height));
    if (ring.Empty()) return true;
    ring.Translate(surface.outer.left, surface.outer.top);
    ring.Intersect(surface.visible);
    // Kept even where nothing of it shows, so that the next call takes it away and shows nothing.
    const PhysicalPixelsScope physical;
    std::vector<const RingWindows*> shownBefore;
    for (const Hwnd hwnd : shownOrder_) shownBefore.push_back(&shown_.at(hwnd));
    shown_.try_emplace(dc->hwnd, ringClass_, ring.Rects(), shownBefore);
    shownOn_[dc->hwnd] = surface;
    shownOrder_.push_back(dc->hwnd);
    return true;
}

}  // namespace winops::win32
