// One connection to an X server, with its root window, the atoms the backend asks for, and its COMPOUND_TEXT decoder.
#include "winops/x11/x11_connection.h"

#include <xcb/res.h>
#include <xcb/shape.h>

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
    auto opened = std::unique_ptr<X11Connection>(new X11Connection(connection, it.data, display));
    // Every command asks texts and tasks, the outline its shapes: what those need is asked now and
    // taken where it is first needed, in the round trip of the first question that waits.
    for (const std::string_view name : kAskedAtOpen) opened->AskAtom(name);
    xcb_prefetch_extension_data(connection, &xcb_res_id);
    xcb_prefetch_extension_data(connection, &xcb_shape_id);
    return opened;
}

X11Connection::X11Connection(xcb_connection_t* connection, xcb_screen_t* screen, const char* display)
    : connection_(connection), screen_(screen), compoundText_(display) {}

// The server drops what it has not yet read from a client that has hung up: where the last
// requests must take effect (an outline taken away, say), a last round trip makes sure they have.
X11Connection::~X11Connection() {
    asked_.clear();  // the cookies go while the connection is there
    if (syncAtClose_ && xcb_connection_has_error(connection_) == 0) Sync();
    xcb_disconnect(connection_);
}

void X11Connection::Remember(std::string_view name, xcb_atom_t atom) {
    atoms_.emplace(std::string(name), atom);
    atomNames_.Remember(atom, name);
}

void X11Connection::AskAtom(std::string_view name) {
    if (atoms_.count(name) != 0 || asked_.count(name) != 0) return;
    asked_.emplace(std::string(name),
                   Cookie<xcb_intern_atom_reply>{
                       connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.data())});
}

bool X11Connection::TakeAsked(std::string_view name) {
    const auto found = asked_.find(name);
    if (found == asked_.end()) return false;
    const auto reply = Take(std::move(found->second));
    asked_.erase(found);
    Remember(name, reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE));
    return true;
}

xcb_atom_t X11Connection::Atom(std::string_view name) {
    if (auto found = atoms_.find(name); found != atoms_.end()) return found->second;
    if (!TakeAsked(name)) Remember(name, InternAtom(connection_, name));
    return atoms_.find(name)->second;
}

void X11Connection::InternAtoms(std::initializer_list<std::string_view> names) {
    for (const std::string_view name : names) AskAtom(name);
    for (const std::string_view name : names) TakeAsked(name);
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
