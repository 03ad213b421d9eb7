// The questions the X11 backend asks the server and /proc about one window, one concern a file.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "winops/process_lookup.h"
#include "winops/records.h"
#include "winops/x11/x11_connection.h"

namespace winops::x11 {

class X11Mirror;

// Each gives 0, empty or nullopt for a window that does not exist or has gone meanwhile, and
// leaves nothing on stderr.

// x11_tree.cpp: the query_tree parent (0 for the root), the children top of the stacking order
// first (query_tree's list reversed), and the window it is transient for (WM_TRANSIENT_FOR; 0 where it names none).
Hwnd QueryParent(X11Connection& x, Hwnd hwnd);
std::vector<Hwnd> QueryChildrenTopFirst(X11Connection& x, Hwnd hwnd);
Hwnd QueryOwner(X11Connection& x, Hwnd hwnd);

// x11_text.cpp: WM_CLASS's class part, else the core class ("InputOutput" or "InputOnly");
// _NET_WM_NAME, else WM_NAME decoded from its type (STRING is Latin-1, COMPOUND_TEXT goes through
// libX11); UTF-8 both.
std::string QueryClassName(X11Connection& x, Hwnd hwnd);
std::string QueryWindowText(X11Connection& x, Hwnd hwnd);

// x11_process.cpp: the owning client's process id (X-Resource QueryClientIds, else _NET_WM_PID);
// what /proc tells of it is winops/process_lookup.h's.
Htask QueryWindowTask(X11Connection& x, Hwnd hwnd);

// x11_pointer.cpp: the pointer's screen position packed as GetMessagePos packs it; the deepest
// mapped window at a screen point (descending with translate_coordinates, passing through windows
// whose input shape is empty); a pointer grab for one window of this connection.
std::optional<std::uint32_t> QueryPointer(X11Connection& x);
// `ancestorsFromRoot`, when given, receives the windows the descent passed: the root first, down to
// the found window's parent (empty when the root itself is found, or none).
Hwnd QueryWindowAt(X11Connection& x, int screenX, int screenY, std::vector<Hwnd>* ancestorsFromRoot = nullptr);
// The same descent, with two helps. `guess` is the path the caller expects below the root, the
// window found last (as the previous descent ended, say): each of its steps is asked at once, and
// where the answers confirm it, the descent costs one round trip; from the first step that
// differs it goes on one level a round trip. `askAhead` is called for each window below the root
// that the descent may reach, with the path from the root down to that window's parent, just
// after the request for that window's own child is sent: what it asks comes back in the same
// round trip, and where that window turns out to be the one found, nothing more is waited for.
Hwnd QueryWindowAt(X11Connection& x, int screenX, int screenY, std::vector<Hwnd>& ancestorsFromRoot,
                   const std::vector<Hwnd>& guess, const std::function<void(Hwnd, const std::vector<Hwnd>&)>& askAhead);
bool GrabPointer(X11Connection& x, Hwnd hwnd);

// x11_client_window.cpp: the client window that holds `found`, the window a descent found with
// the path `pathFromRoot` (as QueryWindowAt gives it): the highest window on the way down that
// has WM_STATE; else, below a window manager's frame, the first window with WM_STATE a few levels
// down, level by level; else (no manager) the top-level window. The root and 0 give themselves.
Hwnd QueryClientWindow(X11Connection& x, const std::vector<Hwnd>& pathFromRoot, Hwnd found);
// The same, answered from the mirror of the window tree, with no round trip.
Hwnd MirrorClientWindow(const X11Mirror& mirror, const std::vector<Hwnd>& pathFromRoot, Hwnd found);
void UngrabPointer(X11Connection& x);

}  // namespace winops::x11
