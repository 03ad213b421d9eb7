// The device contexts and pens a backend hands out: their handles, drawing modes and the objects selected into them.
#pragma once

#include <cstdint>
#include <map>

#include "winops/records.h"

namespace winops {

// Only what the outline needs is kept: a context's window, its mode (R2_COPYPEN until SetROP2),
// its pen and brush; solid pens with their width; and the one stock object, the hollow brush,
// which is never created or freed. Context and pen handles are positive and never the same while
// both live. What a backend knows of a context's window besides is its own, kept by the handle.
class DrawingObjects {
public:
    struct Context {
        Hwnd hwnd = 0;
        int mode = R2_COPYPEN;
        Hgdiobj pen = 0;
        Hgdiobj brush = 0;
    };

    // A new context on `hwnd` (0 too: the whole screen's).
    Hdc GetWindowDC(Hwnd hwnd);
    // The context, while it is not released; null otherwise.
    const Context* Find(Hdc dc) const;
    // 1 and the context gone, if `dc` is a context of `hwnd`; 0 otherwise.
    int ReleaseDC(Hwnd hwnd, Hdc dc);
    int SetROP2(Hdc dc, int mode);
    // A solid pen (0 for another style); the colour plays no part in inverting drawing.
    Hpen CreatePen(int style, int width, std::uint32_t colour);
    Hgdiobj GetStockObject(int object) const;
    Hgdiobj SelectObject(Hdc dc, Hgdiobj object);
    bool DeleteObject(Hgdiobj object);
    // The width of the pen selected into the context, at least 1; 1 where none is.
    int PenWidth(const Context& dc) const;

private:
    Hgdiobj NextHandle();

    Hgdiobj lastHandle_ = 0;
    std::map<Hdc, Context> dcs_;
    std::map<Hgdiobj, int> penWidths_;
};

}  // namespace winops
