// The Win32 window tree as it stands at one moment, and the changes between two such moments.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "winops/records.h"
#include "winops/window_change.h"

namespace winops::win32 {

// What is known of one window at the moment of the snapshot.
struct WindowState {
    Hwnd parent = 0;      // the containing window (GA_PARENT)
    int place = 0;        // its place among its siblings, 0 the top of the z-order
    Rect rect{};          // the outer rectangle on the screen
    bool shown = false;   // its own WS_VISIBLE
    std::string text;     // the text the window manager keeps for it, UTF-8
};

// The windows of a subtree, each with its state, taken by questions to the window manager alone:
// no message goes to any window, so that a program that hangs holds nobody up (the text is the one
// the window manager keeps, which is what SetWindowText set; a control that keeps its text itself
// is not asked). The windows of the calling thread (the program's own forms and outline windows)
// and everything inside them are left out: their changes are none of the desktop's.
class DesktopSnapshot {
public:
    DesktopSnapshot() = default;
    // `top`'s subtree, `top` included; the whole desktop, the desktop window included, for 0.
    static DesktopSnapshot Take(Hwnd top);

    bool Holds(Hwnd hwnd) const { return windows_.count(hwnd) != 0; }
    std::size_t Size() const { return order_.size(); }

    // What happened between `before` and this snapshot, as a window system that told each change
    // would have told it: windows gone (Destroyed), windows new (Created, then Mapped where
    // shown), and for a window in both, in this order, Reparented, MovedOrResized (not for a
    // child that only went along with its parent's move), Mapped or
    // Unmapped, Restacked (only the windows that moved among their siblings: those outside the
    // longest run whose order was kept), and a changed text as the property "WindowText" of type
    // "UTF-16" with its new value in quotation marks, as a text property is told on X11.
    std::vector<WindowChange> ChangesSince(const DesktopSnapshot& before) const;

private:
    // Whether a window whose rectangle changed only went along with its parent's move, which a
    // window system that tells moves relative to the parent does not tell.
    bool MovedWithParent(const WindowState& now, const WindowState& old, const DesktopSnapshot& before) const;

    std::vector<Hwnd> order_;  // parents before their children, siblings top first
    std::unordered_map<Hwnd, WindowState> windows_;
};

}  // namespace winops::win32
