// A mirror of the X window tree: built with the pipelined subtree walk, then kept current by the server's events.
#pragma once

#include <xcb/xcb.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "winops/records.h"
#include "winops/screen_region.h"
#include "winops/window_change.h"
#include "winops/x11/x11_connection.h"

namespace winops::x11 {

struct MirrorState;  // x11_mirror_state.h

// What the server says of every window of one subtree, kept as it changes. Build selects, on each
// window before its children are asked for, SubstructureNotify (create, destroy, map, unmap,
// configure with stacking, reparent, circulate), PropertyChange and the SHAPE extension's notices,
// and walks the subtree as the subtree prefetch does (one walk for both). From then on TakeIn
// takes the server's events and the answers to the mirror's own requests without waiting: a new
// window, and a text, class or WM_STATE property that changed, are asked for with requests whose
// answers are taken in later, in the server's order, never awaited. A child that a create notice
// brings and the mirror knows already is no change; a window that went between an event and a
// request (BadWindow) is forgotten quietly, and no error reaches stderr.
//
// The questions answer exactly as the queries of x11_queries.h, x11_window_attributes.h and
// x11_visible_region.h would at the moment of the last TakeIn, and cost no round trip.
class X11Mirror {
public:
    // Which property changes TakeIn reports: those of the texts, class and WM_STATE, which the
    // mirror keeps, or every property's (fensterlot-info watch).
    enum class Properties { kKept, kAll };

    // The mirror of `top`'s subtree (the root's for the whole screen); nullptr where `top` does not
    // exist. It takes about the subtree's depth plus 3 round trips (the atoms with the extensions,
    // a level each, the last levels' shapes and texts): a wide level goes out in groups, within
    // the bytes in flight that the walk allows (x11_subtree_walk.h). Events that arrive while
    // it builds are applied among its answers in the server's order; those of others are handed
    // on by the first TakeIn.
    static std::unique_ptr<X11Mirror> Build(X11Connection& x, Hwnd top, Properties properties = Properties::kKept);
    // Takes back the events it chose on every window it knows (no round trip).
    ~X11Mirror();
    X11Mirror(const X11Mirror&) = delete;
    X11Mirror& operator=(const X11Mirror&) = delete;

    // A change taken in, with the property's atom for a PropertyChanged (WindowChange's property
    // name and value are left for the caller to fill).
    struct Change {
        WindowChange change;
        xcb_atom_t atom = XCB_ATOM_NONE;
    };
    // Takes in every event and answer the connection holds or can read without waiting, xcb's
    // queue included, and the events other parts of the backend kept on the connection; events
    // the mirror has no use for go to `other` (an XFixes selection notice, say), errors nowhere.
    // Gives the changes to windows of the subtree, in the order the server made them.
    std::vector<Change> TakeIn(const std::function<void(const xcb_generic_event_t&)>& other);

    Hwnd Top() const;
    bool Knows(Hwnd hwnd) const;
    std::size_t WindowCount() const;

    // As QueryParent, QueryChildrenTopFirst, QueryClassName, QueryWindowText and
    // QueryWindowAttributes; for a window the mirror does not know: 0, empty, false.
    Hwnd Parent(Hwnd hwnd) const;
    std::vector<Hwnd> ChildrenTopFirst(Hwnd hwnd) const;
    std::string_view ClassName(Hwnd hwnd) const;  // valid until the next TakeIn
    std::string_view Text(Hwnd hwnd) const;       // valid until the next TakeIn
    bool Attributes(Hwnd hwnd, WindowAttributes& attributes) const;
    bool OuterRect(Hwnd hwnd, Rect& rect) const;  // as QueryOuterRect
    // Whether the window has WM_STATE (a client window a manager manages).
    bool HasWmState(Hwnd hwnd) const;
    // The process of the client that made the window (X-Resource, asked once per client, the
    // clients met by Build asked along with the walk, a new one when its first window appears);
    // nullopt where that is not known (yet), or the server lacks X-Resource.
    std::optional<Htask> Task(Hwnd hwnd) const;

    // As QueryWindowAt: the deepest mapped window at a screen point, through bounding and input
    // shapes, with the path from the root down to its parent; windows for which `passOver` says
    // true (the program's own outline windows) are passed over with their subtrees. A mirror of a
    // subtree answers within it alone: from its top window down, 0 outside it.
    Hwnd WindowAt(int screenX, int screenY, std::vector<Hwnd>& ancestorsFromRoot,
                  const std::function<bool(Hwnd)>& passOver) const;
    // As QueryVisibleRegion; windows for which `notAbove` says true cover nothing. A mirror of a
    // subtree knows nothing above its top window: the region keeps to the screen there.
    ScreenRegion VisibleRegion(Hwnd hwnd, const std::function<bool(Hwnd)>& notAbove) const;

    // The bytes the mirror holds: its records, tables, texts and shapes (for the benchmarks).
    std::size_t BytesHeld() const;

private:
    explicit X11Mirror(std::unique_ptr<MirrorState> state);
    std::unique_ptr<MirrorState> state_;
};

}  // namespace winops::x11
