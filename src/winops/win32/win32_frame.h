// Drawing the inverted window outline on Win32: device contexts, pens, and the outlines shown.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "winops/drawing_objects.h"
#include "winops/records.h"
#include "winops/screen_region.h"
#include "winops/win32/win32_ring_windows.h"

namespace winops::win32 {

// The device contexts and pens of the Win32 backend, and the outlines their drawing shows.
// Rectangle under R2_NOT with a solid pen on the context of a window whose outline is not shown
// shows it; on the context of a window whose outline is shown it takes that outline away. Outlines
// still shown go with this object.
//
// A context records, when it is obtained, its window's outer rectangle (GetWindowRect, border
// included) and where the window shows (win32_visible_region.h), both in physical pixels; for a
// window whose outline is shown nothing is asked, as taking it away needs nothing. Showing an
// outline: the pixels the pen covers (winops::FrameRing, clipped to the context) where the window
// shows, as windows of ours (RingWindows) that look like those pixels inverted. Taking it away
// needs neither its rectangle nor the window: outlines are known by their window, not by their
// pixels, so one whose window has moved or gone goes all the same. The ring windows belong to the
// thread that draws, and vanish with its process however it ends. Only what the outline needs is
// drawn: R2_NOT with a solid pen; the brush is always hollow, and GetStockObject knows NULL_BRUSH
// alone.
class Win32FrameDrawing {
public:
    Win32FrameDrawing() = default;
    Win32FrameDrawing(const Win32FrameDrawing&) = delete;
    Win32FrameDrawing& operator=(const Win32FrameDrawing&) = delete;
    ~Win32FrameDrawing();

    Hdc GetWindowDC(Hwnd hwnd);
    // The windows whose outline is shown.
    std::vector<Hwnd> Outlined() const;
    // Whether the outline shown on `hwnd` no longer lies where the window shows: its outer
    // rectangle or where it shows changed since, or it has gone. False where none is shown.
    bool Outdated(Hwnd hwnd) const;
    int ReleaseDC(Hwnd hwnd, Hdc dc);
    int SetROP2(Hdc dc, int mode);
    Hpen CreatePen(int style, int width, std::uint32_t colour);
    Hgdiobj GetStockObject(int object);
    Hgdiobj SelectObject(Hdc dc, Hgdiobj object);
    bool Rectangle(Hdc dc, int left, int top, int right, int bottom);
    bool DeleteObject(Hgdiobj object);

private:
    // What a context knows of its window, besides what DrawingObjects keeps.
    struct Surface {
        Rect outer;             // screen coordinates, physical pixels
        ScreenRegion visible;   // where the window shows, the same
        bool surveyed = false;  // the two above asked
    };
    void Survey(Hwnd hwnd, Surface& surface) const;
    // Whether the window is one that shows an outline.
    bool IsOurs(HWND window) const;

    DrawingObjects objects_;
    RingWindowClass ringClass_;
    std::map<Hdc, Surface> surfaces_;    // by the context, while it is not released
    std::map<Hwnd, RingWindows> shown_;  // by the window outlined
    std::map<Hwnd, Surface> shownOn_;    // the same windows, as they were when outlined
    std::vector<Hwnd> shownOrder_;       // the windows of shown_, the first outlined first
};

}  // namespace winops::win32
