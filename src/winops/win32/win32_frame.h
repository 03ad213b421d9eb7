// The outline on Win32: where a window shows, and the windows of ours that show its ring.
#pragma once

#include <vector>

#include "winops/keyed_rings.h"
#include "winops/outline_drawing.h"
#include "winops/records.h"
#include "winops/win32/win32_ring_windows.h"

namespace winops::win32 {

// The outline on Win32 (winops::OutlineDrawing keeps its contexts, pens and toggle).
//
// A context records, when it is obtained, its window's outer rectangle (GetWindowRect, border
// included) and where the window shows (win32_visible_region.h), both in physical pixels. An
// outline shows as windows of ours (RingWindows) that look like the pixels beneath inverted. The
// ring windows belong to the thread that draws, and vanish with its process however it ends.
class Win32FrameDrawing final : public OutlineDrawing {
public:
    Win32FrameDrawing() = default;

private:
    void Survey(Hwnd hwnd, Surface& surface) override;
    void ShowRing(Hwnd hwnd, const std::vector<Rect>& ring, bool striped) override;
    void HideRing(Hwnd hwnd) override { rings_.Remove(hwnd); }

    RingWindowClass ringClass_;
    KeyedRings<RingWindows> rings_;  // after their class, so that they go before it
};

}  // namespace winops::win32
