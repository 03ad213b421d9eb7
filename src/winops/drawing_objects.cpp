// The device contexts and pens a backend hands out: their handles, drawing modes and the objects selected into them.
#include "winops/drawing_objects.h"

#include <algorithm>
#include <utility>

namespace winops {
namespace {

// The one stock object there is: the hollow brush. It is never created or freed.
constexpr Hgdiobj kNullBrushHandle = 0x40000000 | NULL_BRUSH;

}  // namespace

Hgdiobj DrawingObjects::NextHandle() {
    do {
        lastHandle_ = lastHandle_ >= 0x3FFFFFFF ? 1 : lastHandle_ + 1;
    } while (dcs_.count(lastHandle_) || penWidths_.count(lastHandle_));
    return lastHandle_;
}

Hdc DrawingObjects::GetWindowDC(Hwnd hwnd) {
    const Hdc handle = NextHandle();
    dcs_.emplace(handle, Context{hwnd});
    return handle;
}

const DrawingObjects::Context* DrawingObjects::Find(Hdc dc) const {
    const auto it = dcs_.find(dc);
    return it == dcs_.end() ? nullptr : &it->second;
}

int DrawingObjects::ReleaseDC(Hwnd hwnd, Hdc dc) {
    const auto it = dcs_.find(dc);
    if (it == dcs_.end() || it->second.hwnd != hwnd) return 0;
    dcs_.erase(it);
    return 1;
}

int DrawingObjects::SetROP2(Hdc dc, int mode) {
    const auto it = dcs_.find(dc);
    if (it == dcs_.end()) return 0;
    return std::exchange(it->second.mode, mode);
}

Hpen DrawingObjects::CreatePen(int style, int width, std::uint32_t colour) {
    static_cast<void>(colour);  // drawing inverts; the pen's colour plays no part
    if (style != PS_SOLID) return 0;
    const Hpen handle = NextHandle();
    penWidths_.emplace(handle, std::max(width, 1));
    return handle;
}

Hgdiobj DrawingObjects::GetStockObject(int object) const { return object == NULL_BRUSH ? kNullBrushHandle : 0; }

Hgdiobj DrawingObjects::SelectObject(Hdc dc, Hgdiobj object) {
    const auto it = dcs_.find(dc);
    if (it == dcs_.end()) return 0;
    if (object == kNullBrushHandle) return std::exchange(it->second.brush, object);
    if (penWidths_.count(object)) return std::exchange(it->second.pen, object);
    return 0;
}

bool DrawingObjects::DeleteObject(Hgdiobj object) {
    if (object == kNullBrushHandle) return true;  // a stock object stays
    return penWidths_.erase(object) != 0;
}

int DrawingObjects::PenWidth(const Context& dc) const {
    const auto pen = penWidths_.find(dc.pen);
    return pen != penWidths_.end() ? pen->second : 1;
}

}  // namespace winops
