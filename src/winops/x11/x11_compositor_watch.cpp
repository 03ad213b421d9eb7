// Whether a compositing manager runs on the connection's screen: asked once, then followed through its selection's events.
#include "winops/x11/x11_compositor_watch.h"

#include <xcb/xfixes.h>

#include <cstdlib>
#include <string>
#include <utility>

namespace winops::x11 {
namespace {

// The number of the connection's screen, for the _NET_WM_CM_S<n> selection.
int ScreenNumber(X11Connection& x) {
    int number = 0;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(x.get())); it.rem; xcb_screen_next(&it), ++number)
        if (it.data->root == x.root()) return number;
    return 0;
}

}  // namespace

CompositorWatch::Question CompositorWatch::Ask() {
    xcb_connection_t* c = x_.get();
    if (!started_) {
        started_ = true;
        selection_ = x_.Atom("_NET_WM_CM_S" + std::to_string(ScreenNumber(x_)));
        if (selection_ == XCB_ATOM_NONE) return {};
        const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
        if (xfixes && xfixes->present) {
            // The version is told before any other request of the extension; nothing waits for it.
            xcb_discard_reply(c, xcb_xfixes_query_version(c, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION).sequence);
            xcb_xfixes_select_selection_input(c, x_.root(), selection_,
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                                  XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                                  XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
            firstEvent_ = xfixes->first_event;
            followed_ = true;
        }
        // Asked after the events are chosen: no change of owner falls between the two.
        const xcb_get_selection_owner_cookie_t owner = xcb_get_selection_owner(c, selection_);
        firstAsked_ = static_cast<std::uint16_t>(owner.sequence);
        return {{c, owner}};
    }
    if (selection_ == XCB_ATOM_NONE) return {};
    if (followed_) {
        ReadEvents();
        return {};
    }
    return {{c, xcb_get_selection_owner(c, selection_)}};
}

bool CompositorWatch::Answer(Question question) {
    if (const auto reply = Take(std::move(question.owner))) owner_ = reply->owner;
    answered_ = true;
    // Events that came in with the answer: those made after it tell of a change since.
    if (followed_) ReadEvents();
    firstAnswer_ = false;
    return owner_ != XCB_NONE;
}

void CompositorWatch::ReadEvents() {
    if (fed_) return;
    while (xcb_generic_event_t* event = xcb_poll_for_event(x_.get())) {
        if (Offer(*event)) {
            std::free(event);
        } else {
            x_.KeepEvent(event);
        }
    }
}

bool CompositorWatch::Offer(const xcb_generic_event_t& event) {
    if (!followed_ || (event.response_type & 0x7f) != firstEvent_ + XCB_XFIXES_SELECTION_NOTIFY) return false;
    const auto& notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t&>(event);
    if (notify.selection == selection_ && answered_ && !(firstAnswer_ && HeardBefore(event))) owner_ = notify.owner;
    return true;
}

bool CompositorWatch::HeardBefore(const xcb_generic_event_t& event) const {
    // The sequence number of the last request the server had handled when the event was made.
    const auto since = static_cast<std::uint16_t>(event.sequence - firstAsked_);
    return since >= 0x8000;
}

}  // namespace winops::x11
