// The outline every backend draws: the drawing calls, the toggle by window, and the rings shown, kept by their window.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "winops/drawing_objects.h"
#include "winops/records.h"
#include "winops/screen_region.h"

namespace winops {

// The device contexts and pens of one backend (kept by DrawingObjects), and the outlines their
// drawing shows.
//
// A context records, when it is obtained, where its window shows (Survey, the backend's); for a
// window whose outline is shown nothing is asked, as taking it away needs nothing. Rectangle under
// R2_NOT on the context of a window whose outline is not shown shows it: the pixels the pen covers
// (FrameRing, clipped to the context) where the window shows, which the backend shows as it can
// (ShowRing). On the context of a window whose outline is shown it takes that outline away
// (HideRing), whatever its rectangle and wherever the window is now, or if it has gone: the
// outlines are known by their window, not by their pixels. An outline is kept even where nothing
// of it shows, so that the next call takes it away and shows nothing. Only what the outline needs
// is drawn: R2_NOT with a solid pen; the brush is always hollow, and GetStockObject knows
// NULL_BRUSH alone.
class OutlineDrawing {
public:
    OutlineDrawing(const OutlineDrawing&) = delete;
    OutlineDrawing& operator=(const OutlineDrawing&) = delete;

    Hdc GetWindowDC(Hwnd hwnd);
    int ReleaseDC(Hwnd hwnd, Hdc dc);
    int SetROP2(Hdc dc, int mode) { return objects_.SetROP2(dc, mode); }
    Hpen CreatePen(int style, int width, std::uint32_t colour) { return objects_.CreatePen(style, width, colour); }
    Hgdiobj GetStockObject(int object) const { return objects_.GetStockObject(object); }
    Hgdiobj SelectObject(Hdc dc, Hgdiobj object) { return objects_.SelectObject(dc, object); }
    bool DeleteObject(Hgdiobj object) { return objects_.DeleteObject(object); }
    bool Rectangle(Hdc dc, int left, int top, int right, int bottom);

    // The windows whose outline is shown, in the order of their handles.
    std::vector<Hwnd> Outlined() const;
    bool Outlining() const { return !shown_.empty(); }
    // Whether the outline shown on `hwnd` is not the one that drawing it now would show: the
    // window was resized or has gone, its ring moved, was covered, uncovered or reshaped, or its
    // look changed. False where it shows no outline, and where the backend cannot tell for nothing.
    bool OutlineOutdated(Hwnd hwnd);

protected:
    // Where a window shows, as a backend surveys it.
    struct Surface {
        Rect outer;            // the outer rectangle, border included, screen coordinates
        ScreenRegion visible;  // where the window shows, the same
        bool striped = false;  // its outline shows striped rather than inverted
    };

    OutlineDrawing() = default;
    ~OutlineDrawing() = default;

    // A new context on `hwnd`, surveyed by `survey` unless its outline is shown; for handle 0
    // nothing is asked.
    Hdc OpenContext(Hwnd hwnd, const std::function<void(Surface&)>& survey);
    // Whether `hwnd` shows an outline.
    bool Shows(Hwnd hwnd) const { return shown_.count(hwnd) != 0; }
    // The rectangles of every ring shown, by the order of their windows' handles.
    std::vector<Rect> RingsShown() const;

private:
    // Where the window shows, left all empty for a window that is gone.
    virtual void Survey(Hwnd hwnd, Surface& surface) = 0;
    // Whether a survey now costs nothing worth waiting for: OutlineOutdated asks one.
    virtual bool SurveysFreely() const { return true; }
    // Whether anything can be drawn at all.
    virtual bool CanShow() const { return true; }
    // Shows the ring of `hwnd` (screen coordinates, never overlapping; possibly none), and takes
    // it away again.
    virtual void ShowRing(Hwnd hwnd, const std::vector<Rect>& ring, bool striped) = 0;
    virtual void HideRing(Hwnd hwnd) = 0;

    struct Context {
        Surface surface;
        bool surveyed = false;
    };
    // An outline shown: the Rectangle that drew it, what its window was then, and its pixels.
    struct Shown {
        int left = 0, top = 0, right = 0, bottom = 0, penWidth = 0;
        Surface surface;
        ScreenRegion ring;
    };
    // The pixels the rectangle covers on a surface, where the window shows.
    static ScreenRegion RingOn(const Surface& surface, const Shown& drawn);

    DrawingObjects objects_;
    std::map<Hdc, Context> contexts_;  // by the context, while it is not released
    std::map<Hwnd, Shown> shown_;      // by the window outlined
};

}  // namespace winops
