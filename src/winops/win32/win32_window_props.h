// What Win32 tells of one window for fensterlot-info props: its class, styles, ids, rectangles, window properties, scroll bars and menu.
#pragma once

#include <optional>

#include "winops/records.h"
#include "winops/window_props.h"

namespace winops::win32 {

// properties: the window's own properties as EnumPropsEx lists them, each named by its string
// (or "#ATOM" where it was set by atom), of type "HANDLE", its value in hex.
// attributes, named as the Windows calls name them: the class (name, GCL_STYLE by name, GCW_ATOM,
// GCLP_WNDPROC), GWLP_WNDPROC, GWL_STYLE and GWL_EXSTYLE by name, GWLP_ID, GWLP_HINSTANCE,
// GWLP_USERDATA, the parent (GA_PARENT) and owner (GW_OWNER), the thread and process, the window
// rectangle, the client rectangle in screen coordinates and a top-level window's restored one; SB_HORZ and SB_VERT
// where the window has WS_HSCROLL or WS_VSCROLL, and its menu where it has one.
// nullopt where the window does not exist, or went while it was asked.
std::optional<WindowProps> QueryWindowProps(Hwnd hwnd);

}  // namespace winops::win32
