// Outlines a window with an inverted frame; the same call again removes the outline.
#include "wndpeek/frame_highlighter.h"

#include <cstdint>

#include "wndpeek/form1_values.h"

namespace wndpeek {
namespace {

// A window's device context and the pen made for drawing on it. The pen is made after the
// context, yet given back after it: the context is released first, then the pen is deleted, so
// that the pen is no longer selected into a live context when it goes.
class WindowDrawing {
public:
    WindowDrawing(winops::WindowSystem& ws, winops::Hwnd hwnd)
        : ws_(ws), hwnd_(hwnd), dc_(ws.GetWindowDC(hwnd)) {}
    ~WindowDrawing() {
        ws_.ReleaseDC(hwnd_, dc_);
        if (hasPen_) ws_.DeleteObject(pen_);
    }
    WindowDrawing(const WindowDrawing&) = delete;
    WindowDrawing& operator=(const WindowDrawing&) = delete;

    winops::Hdc dc() const { return dc_; }
    winops::Hpen MakePen(int style, int width, std::uint32_t colour) {
        pen_ = ws_.CreatePen(style, width, colour);
        hasPen_ = true;
        return pen_;
    }

private:
    winops::WindowSystem& ws_;
    winops::Hwnd hwnd_;
    winops::Hdc dc_;
    winops::Hpen pen_ = 0;
    bool hasPen_ = false;
};

// The 16-bit difference of two coordinates, as the window system's rectangle holds them.
int Diff16(int a, int b) { return static_cast<std::int16_t>(a - b); }

}  // namespace

void InvertWindowFrame(winops::WindowSystem& ws, winops::Hwnd hWnd) {
    winops::Rect rect{};
    ws.GetWindowRect(hWnd, rect);
    WindowDrawing drawing(ws, hWnd);
    ws.SetROP2(drawing.dc(), kFrameDrawMode);
    const winops::Hpen pen = drawing.MakePen(kFramePenStyle, kFramePenWidth, kFramePenColour);
    ws.SelectObject(drawing.dc(), pen);
    ws.SelectObject(drawing.dc(), ws.GetStockObject(kFrameBrush));
    const int w = Diff16(rect.right, rect.left);
    const int h = Diff16(rect.bottom, rect.top);
    ws.Rectangle(drawing.dc(), 0, 0, w, h);
}

}  // namespace wndpeek
