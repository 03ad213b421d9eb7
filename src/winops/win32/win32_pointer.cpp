// The window under a screen point, as a click there would find it.
#include "winops/win32/win32_handles.h"
#include "winops/win32/win32_queries.h"

namespace winops::win32 {

Hwnd QueryWindowAt(std::uint32_t point) {
    // The point as GetMessagePos packs it: x in the low 16 bits, y in the high, each signed.
    return ToHwnd(WindowFromPoint(POINT{PointX(point), PointY(point)}));
}

}  // namespace winops::win32
