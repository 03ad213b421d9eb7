// One connection to an X server, with its root window, the atoms the backend asks for, and its COMPOUND_TEXT decoder.
#include "winops/x11/x11_connection.h"

#include <cstdint>
#include <utility>

#include "winops/x11/xcb_reply.h"

namespace winops::x11 {

std::unique_ptr<X11Connection> X11Connection::Open(const char* display) {
    int screen_number = 0;
    xcb_connection_t* connection = xcb_connect(display, &screen_number);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screen_number && it.rem; ++i) xcb_screen_next(&it);
    if (!it.rem) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::unique_ptr<X11Connection>(new X11Connection(connection, it.data, display));
}

X11Connection::X11Connection(xcb_connection_t* connection, xcb_screen_t* screen, const char* display)
    : connection_(connection), screen_(screen), compoundText_(display) {}

// The server drops what it has not yet read from a client that has hung up: a last round trip
// makes sure the last drawing (an outline taken away, say) has been done.
X11Connection::~X11Connection() {
    if (xcb_connection_has_error(connection_) == 0) Sync();
    xcb_disconnect(connection_);
}

xcb_atom_t X11Connection::Atom(std::string_view name) {
    if (auto found = atoms_.find(name); found != atoms_.end()) return found->second;
    const xcb_atom_t atom = atoms_.emplace(std::string(name), InternAtom(connection_, name)).first->second;
    atomNames_.Remember(atom, name);
    return atom;
}

void X11Connection::InternAtoms(std::initializer_list<std::string_view> names) {
    std::vector<std::pair<std::string_view, Cookie<xcb_intern_atom_reply>>> asked;
    for (const std::string_view name : names) {
        if (atoms_.count(name) != 0) continue;
        asked.emplace_back(name, Cookie<xcb_intern_atom_reply>{
                                     connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()),
                                                                  name.data())});
    }
    for (auto& [name, cookie] : asked) {
        const auto reply = Take(std::move(cookie));
        const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        atoms_.emplace(std::string(name), atom);
        atomNames_.Remember(atom, name);
    }
}

void X11Connection::KeepEvent(xcb_generic_event_t* event) {
    kept_.emplace_back(event, &std::free);
    if (kept_.size() > kEventsKept) kept_.pop_front();
}

std::vector<std::unique_ptr<xcb_generic_event_t, decltype(&std::free)>> X11Connection::TakeKeptEvents() {
    std::vector<std::unique_ptr<xcb_generic_event_t, decltype(&std::free)>> events;
    for (auto& event : kept_) events.push_back(std::move(event));
    kept_.clear();
    return events;
}

void X11Connection::Sync() { RoundTrip(connection_); }

}  // namespace winops::x11
