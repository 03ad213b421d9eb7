// One connection to an X server, with its root window, the atoms the backend asks for, and its COMPOUND_TEXT decoder.
#pragma once

#include <xcb/xcb.h>

#include <cstddef>
#include <cstdlib>
#include <deque>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "winops/x11/x11_atom_names.h"
#include "winops/x11/x11_compound_text.h"

namespace winops::x11 {

// Owns an xcb connection for its lifetime. Every request that can fail because a window has gone
// is made so that its error comes back to the caller (a reply or a checked request), never as an
// event that somebody prints.
class X11Connection {
public:
    // Opens the display named, or $DISPLAY for nullptr; nullptr when it cannot be opened.
    static std::unique_ptr<X11Connection> Open(const char* display = nullptr);

    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;
    ~X11Connection();

    xcb_connection_t* get() const { return connection_; }
    xcb_screen_t* screen() const { return screen_; }
    xcb_window_t root() const { return screen_->root; }

    // Whether the connection has broken: the server went away or cut it off. xcb learns it when it
    // next reads or writes; from then on it stays broken and every request fails at once.
    bool Broken() const { return xcb_connection_has_error(connection_) != 0; }
    // The socket to the server, for poll(): readable when the server speaks or hangs up.
    int FileDescriptor() const { return xcb_get_file_descriptor(connection_); }

    // The atom of that name, interned at its first use and kept.
    xcb_atom_t Atom(std::string_view name);
    // Interns those of `names` not interned yet, all in one round trip (none when all are).
    void InternAtoms(std::initializer_list<std::string_view> names);
    // The names of atoms, as far as they have been interned or told (x11_property_value.h asks).
    AtomNames& atomNames() { return atomNames_; }

    // An event that a part of the backend read while looking for its own, kept for whoever looks
    // (the most recent kEventsKept of them), and taken from here.
    static constexpr std::size_t kEventsKept = 64;
    void KeepEvent(xcb_generic_event_t* event);
    std::vector<std::unique_ptr<xcb_generic_event_t, decltype(&std::free)>> TakeKeptEvents();

    // One round trip: when it returns, the server has handled every request sent before.
    void Sync();

    // libX11's COMPOUND_TEXT decoding, for the same display; its Xlib connection opens at the
    // first COMPOUND_TEXT met.
    CompoundTextDecoder& compoundText() { return compoundText_; }

private:
    X11Connection(xcb_connection_t* connection, xcb_screen_t* screen, const char* display);

    xcb_connection_t* connection_;
    xcb_screen_t* screen_;
    std::map<std::string, xcb_atom_t, std::less<>> atoms_;
    AtomNames atomNames_;
    CompoundTextDecoder compoundText_;
    std::deque<std::unique_ptr<xcb_generic_event_t, decltype(&std::free)>> kept_;
};

}  // namespace winops::x11
