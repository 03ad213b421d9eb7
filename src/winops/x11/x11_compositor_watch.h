// Whether a compositing manager runs on the connection's screen: asked once, then followed through its selection's events.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>

#include "winops/x11/x11_connection.h"
#include "winops/x11/xcb_reply.h"

namespace winops::x11 {

// A compositing manager owns the selection _NET_WM_CM_S<screen>. At the first question the
// selection's owner is asked, and XFixes is asked to tell of every change of owner (a new one set,
// its window destroyed, its client gone); later questions read those events, which have arrived
// with earlier answers, without a round trip. Events of other kinds found meanwhile are kept on the
// connection (X11Connection::KeepEvent). Without XFixes, each question asks the owner afresh.
// The backend's socket also turns readable when such an event arrives: the programs' watch on it
// makes a round trip then, which reads the event into xcb's queue, so that it does not wake again.
class CompositorWatch {
public:
    explicit CompositorWatch(X11Connection& x) : x_(x) {}

    // Ask sends what the answer needs; Answer gives it, waiting at most for that request, which
    // shares the round trip of anything asked with it.
    struct Question {
        Cookie<xcb_get_selection_owner_reply> owner;
    };
    Question Ask();
    bool Answer(Question question);

    // Where another part reads the connection's events (the mirror of the window tree), the watch
    // reads none itself and learns of its selection's changes from what that part offers it.
    void SetFedFromOutside(bool fed) { fed_ = fed; }
    // Takes note of an event; one that is not its selection's notice is passed over. Gives whether
    // it was.
    bool Offer(const xcb_generic_event_t& event);

private:
    void ReadEvents();
    // Events of changes made before the owner was first asked tell of nothing new.
    bool HeardBefore(const xcb_generic_event_t& event) const;

    X11Connection& x_;
    bool started_ = false;
    bool followed_ = false;  // the owner's changes arrive as events
    xcb_atom_t selection_ = XCB_ATOM_NONE;
    std::uint8_t firstEvent_ = 0;  // XFixes' first event code
    xcb_window_t owner_ = XCB_NONE;
    std::uint16_t firstAsked_ = 0;  // the first owner request's sequence number, low 16 bits
    bool answered_ = false;
    bool firstAnswer_ = true;  // until the events that came with the first answer are read
    bool fed_ = false;
};

}  // namespace winops::x11
