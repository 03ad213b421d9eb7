// The questions the Win32 backend asks Windows about one window, one concern a file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "winops/records.h"

namespace winops::win32 {

// Each gives 0, empty or false for a window that does not exist or has gone meanwhile.

// win32_tree.cpp: the desktop window, the root of the tree (its parent is 0); the containing
// window (GetAncestor's GA_PARENT, never the owner of a popup); what GetParent answers (the
// containing window of a child window, the owner of an owned popup, else 0); the owner (GW_OWNER);
// and all the children in the stacking order, top first, in one pass that ends and names each
// child once, however the windows are restacked or moved meanwhile.
Hwnd DesktopWindow();
Hwnd QueryParent(Hwnd hwnd);
Hwnd QueryParentOrOwner(Hwnd hwnd);
Hwnd QueryOwner(Hwnd hwnd);
std::vector<Hwnd> QueryChildrenTopFirst(Hwnd hwnd);

// win32_text.cpp: the class name; the text as the window itself answers WM_GETTEXT, at most
// `maxChars` characters of it, asked so that a program that does not answer within a moment gives
// an empty text instead of holding the caller. UTF-8 both.
std::string QueryClassName(Hwnd hwnd);
std::string QueryWindowText(Hwnd hwnd, int maxChars);

// win32_pointer.cpp: the deepest shown window at a screen point packed as GetMessagePos packs it.
Hwnd QueryWindowAt(std::uint32_t point);

// win32_window_attributes.cpp: the outer rectangle (frame included, screen coordinates), and the
// attributes: that rectangle, no border of its own, shown (visible up to the desktop), hidden
// below a hidden ancestor, or hidden itself; no instance name, and always a class of its own.
bool QueryOuterRect(Hwnd hwnd, Rect& rect);
bool QueryWindowAttributes(Hwnd hwnd, WindowAttributes& attributes);

// win32_process.cpp: the process that made the window's thread; 0 when it has gone.
Htask QueryWindowTask(Hwnd hwnd);

}  // namespace winops::win32
