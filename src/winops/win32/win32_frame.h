// Drawing the inverted window outline on Win32: device contexts, pens, and the outlines shown.
#pragma once

#include <cstdint>
#include <vector>

#include "winops/drawing_objects.h"
#include "winops/records.h"

namespace winops::win32 {

// The device contexts and pens of the Win32 backend, and the outlines their drawing shows.
// Rectangle under R2_NOT with a solid pen on the context of a window whose outline is not shown
// shows it; on the context of a window whose outline is shown it takes that outline away. Outlines
// still shown go with this object.
class Win32FrameDrawing {
public:
    Win32FrameDrawing() = default;
    Win32FrameDrawing(const Win32FrameDrawing&) = delete;
    Win32FrameDrawing& operator=(const Win32FrameDrawing&) = delete;
    ~Win32FrameDrawing() = default;

    Hdc GetWindowDC(Hwnd hwnd);
    // The windows whose outline is shown.
    std::vector<Hwnd> Outlined() const;
    int ReleaseDC(Hwnd hwnd, Hdc dc);
    int SetROP2(Hdc dc, int mode);
    Hpen CreatePen(int style, int width, std::uint32_t colour);
    Hgdiobj GetStockObject(int object);
    Hgdiobj SelectObject(Hdc dc, Hgdiobj object);
    bool Rectangle(Hdc dc, int left, int top, int right, int bottom);
    bool DeleteObject(Hgdiobj object);

private:
    DrawingObjects objects_;
};

}  // namespace winops::win32
