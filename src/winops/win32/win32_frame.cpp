// The Win32 outline's device contexts and pens. (Bookkeeping only so far: the ring windows come next.)
#include "winops/win32/win32_frame.h"

namespace winops::win32 {

Hdc Win32FrameDrawing::GetWindowDC(Hwnd hwnd) { return objects_.GetWindowDC(hwnd); }
std::vector<Hwnd> Win32FrameDrawing::Outlined() const { return {}; }
int Win32FrameDrawing::ReleaseDC(Hwnd hwnd, Hdc dc) { return objects_.ReleaseDC(hwnd, dc); }
int Win32FrameDrawing::SetROP2(Hdc dc, int mode) { return objects_.SetROP2(dc, mode); }
Hpen Win32FrameDrawing::CreatePen(int style, int width, std::uint32_t colour) {
    return objects_.CreatePen(style, width, colour);
}
Hgdiobj Win32FrameDrawing::GetStockObject(int object) { return objects_.GetStockObject(object); }
Hgdiobj Win32FrameDrawing::SelectObject(Hdc dc, Hgdiobj object) { return objects_.SelectObject(dc, object); }
bool Win32FrameDrawing::Rectangle(Hdc dc, int, int, int, int) { return objects_.Find(dc) != nullptr; }
bool Win32FrameDrawing::DeleteObject(Hgdiobj object) { return objects_.DeleteObject(object); }

}  // namespace winops::win32
