// The window-system operations the windows call, under their own names, over our own types.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "winops/records.h"
#include "winops/window_change.h"
#include "winops/window_props.h"

namespace winops {

class WindowSystem;

// The ancestor of `hwnd` (or `hwnd` itself) whose parent is the desktop window, by GetParent: the
// highest window found below a parent of 0. The desktop window and 0 give themselves, and so does
// a window whose chain of parents loops.
Hwnd TopLevelAncestor(WindowSystem& ws, Hwnd hwnd);

// One window system (X11, Win32 or the simulated desktop). No failure is reported: a window that
// does not exist, or has gone meanwhile, gives 0, an empty text or an all-zero rectangle.
//
// Text queries: `buffer` is the caller's query buffer and `size` its size including the NUL; on
// return the buffer begins with the characters copied (at most size - 1, never a partial UTF-8
// sequence) and the result is the number of characters (not bytes) copied.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // Input: the pointer position that came with the event being handled, and the capture.
    virtual std::uint32_t GetMessagePos() = 0;
    virtual Hwnd WindowFromPoint(std::uint32_t point) = 0;
    // The top-level window that a program made, under the point, rather than the deepest window
    // there or a window manager's frame around it. By default the ancestor of WindowFromPoint's
    // window that is a child of the desktop window (TopLevelAncestor); 0 and the desktop window
    // themselves stay as they are.
    virtual Hwnd ClientWindowFromPoint(std::uint32_t point) { return TopLevelAncestor(*this, WindowFromPoint(point)); }
    virtual Hwnd SetCapture(Hwnd hwnd) = 0;
    virtual void ReleaseCapture() = 0;

    // The window tree. GetParent is the window that contains this one, as the tree goes (on
    // Win32 the desktop window for a top-level window), 0 for the root. GetOwner is the window a
    // top-level window belongs to (Win32: its owner, GetWindow's GW_OWNER; X11: WM_TRANSIENT_FOR's
    // window), 0 where it has none, for a child window, and where the window system names no owner.
    virtual Hwnd GetParent(Hwnd hwnd) = 0;
    virtual Hwnd GetOwner(Hwnd hwnd) = 0;
    // All children of a window, top of the stacking order first, taken in one query: a walk over
    // this list ends and names each child once, however the windows are restacked meanwhile.
    virtual std::vector<Hwnd> GetChildWindows(Hwnd hwnd) = 0;
    // The parent as the particulars name it: Windows' GetParent, which gives the containing window
    // of a child window, the owner of an owned pop-up window, and 0 for any other top-level
    // window, never the desktop window. By default, where the window system names no owner as a
    // parent, GetParent.
    virtual Hwnd GetParentOrOwner(Hwnd hwnd) { return GetParent(hwnd); }
    // Whether the window is one a user calls a program's window, as find looks for them: on X11
    // one with WM_STATE, on sway a view; by default a top-level window, a child of the desktop.
    virtual bool IsClientWindow(Hwnd hwnd) {
        return hwnd != 0 && GetParent(hwnd) != 0 && TopLevelAncestor(*this, hwnd) == hwnd;
    }

    // What a window is.
    virtual int GetClassName(Hwnd hwnd, std::string& buffer, int size) = 0;
    virtual int GetWindowText(Hwnd hwnd, std::string& buffer, int size) = 0;
    virtual bool GetWindowRect(Hwnd hwnd, Rect& rect) = 0;
    // Its place, border, map state and instance name in one query. False, with `attributes` reset,
    // for a window that does not exist, and where the window system does not tell (the default).
    virtual bool GetWindowAttributes(Hwnd hwnd, WindowAttributes& attributes) {
        static_cast<void>(hwnd);
        attributes = {};
        return false;
    }

    // Who owns it.
    virtual Htask GetWindowTask(Hwnd hwnd) = 0;
    virtual bool TaskFindHandle(TaskEntry& entry, Htask task) = 0;
    virtual bool ModuleFindName(ModuleEntry& entry, const std::string& module) = 0;

    // Drawing on a window, frame included, with its origin at the outer top-left corner.
    virtual Hdc GetWindowDC(Hwnd hwnd) = 0;
    virtual int ReleaseDC(Hwnd hwnd, Hdc dc) = 0;
    virtual int SetROP2(Hdc dc, int mode) = 0;
    virtual Hpen CreatePen(int style, int width, std::uint32_t colour) = 0;
    virtual Hgdiobj GetStockObject(int object) = 0;
    virtual Hgdiobj SelectObject(Hdc dc, Hgdiobj object) = 0;
    virtual bool Rectangle(Hdc dc, int left, int top, int right, int bottom) = 0;
    virtual bool DeleteObject(Hgdiobj object) = 0;

    // Whether program paths are shown in lower case: only where file names ignore case.
    virtual bool FileNamesIgnoreCase() const = 0;

    // Asking ahead, for backends where every query is a round trip to a server. From BeginPrefetch
    // to EndPrefetch such a backend may answer these queries from requests it sent all at once at
    // BeginPrefetch: with Details, GetParent, GetClassName, GetWindowText and GetWindowTask of the
    // window (on X11 also GetWindowRect, GetWindowAttributes and its owner); with Subtree,
    // GetChildWindows, GetClassName and GetWindowText of the window and all its descendants
    // (asked for a whole level at a time), and with SubtreeWithAttributes their
    // GetWindowAttributes too. The answers are those of the moment of BeginPrefetch; EndPrefetch
    // forgets them. Prefetches do not nest. By default every query asks afresh.
    enum class Prefetch { Details, Subtree, SubtreeWithAttributes };
    virtual void BeginPrefetch(Hwnd hwnd, Prefetch what) {
        static_cast<void>(hwnd);
        static_cast<void>(what);
    }
    virtual void EndPrefetch() {}
    // True where GetChildWindows answers from one picture of the tree, each window in one list
    // only and below none of its own descendants (a subtree prefetched so); a walk then needs no
    // set of the windows it has visited. False by default: the lists are asked one by one, and
    // the tree may change between them.
    virtual bool ChildListsFormATree() const { return false; }

    // Following the desktop as it changes. A backend that follows the window system's events
    // keeps a mirror of the window tree from the moment SetCapture succeeds until ReleaseCapture,
    // and answers the queries above from it, without asking the window system; Watch(top) does the
    // same for `top`'s subtree (0: the whole screen) without a capture, for fensterlot-info watch,
    // and tells every property's new value. While it follows, what has arrived is taken in by
    // TakeChanges, called from the program's event loop when EventDescriptor turns readable, and
    // whenever the loop is about to wait: a backend may have read events into its own queue while
    // it awaited an answer. By default a backend follows nothing.
    virtual bool Watch(Hwnd top) {
        static_cast<void>(top);
        return false;
    }
    // A descriptor for poll(): readable when the window system has sent something; -1 for none.
    virtual int EventDescriptor() const { return -1; }
    // Takes in what has arrived, without waiting for more: the changes it made, in order. Changes
    // to the program's own outline windows are no changes of the desktop and are not reported.
    virtual std::vector<WindowChange> TakeChanges() { return {}; }
    // Whether the outline shown on `hwnd` (by Rectangle) no longer lies where the window shows
    // now: the window moved, was resized, restacked, covered, uncovered, reshaped or hidden, or
    // has gone. False where no outline of it shows, and where the backend does not follow changes.
    virtual bool OutlineOutdated(Hwnd hwnd) {
        static_cast<void>(hwnd);
        return false;
    }
    // Where the pointer is now, packed as GetMessagePos packs it: outside a pointer event, the
    // position of the last one the capture received. By default GetMessagePos.
    virtual std::uint32_t GetCursorPos() { return GetMessagePos(); }
    // The same where the window system tells it; nullopt where it tells nothing of a pointer
    // outside the program's own windows (Wayland), for fensterlot-info pointer.
    virtual std::optional<std::uint32_t> PointerPosition() { return GetCursorPos(); }

    // Everything the window system tells of the window besides its particulars (window_props.h),
    // for fensterlot-info props; nullopt where the window does not exist, and by default.
    virtual std::optional<WindowProps> GetWindowProps(Hwnd hwnd) {
        static_cast<void>(hwnd);
        return std::nullopt;
    }
};

// Asks ahead for the queries of one handler and forgets the answers when it goes.
class PrefetchScope {
public:
    PrefetchScope(WindowSystem& ws, Hwnd hwnd, WindowSystem::Prefetch what) : ws_(ws) {
        ws_.BeginPrefetch(hwnd, what);
    }
    ~PrefetchScope() { ws_.EndPrefetch(); }
    PrefetchScope(const PrefetchScope&) = delete;
    PrefetchScope& operator=(const PrefetchScope&) = delete;

private:
    WindowSystem& ws_;
};

}  // namespace winops
