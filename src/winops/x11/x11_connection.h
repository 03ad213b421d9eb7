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
#include "winops/x11/xcb_reply.h"

namespace winops::x11 {

// Owns an xcb connection for its lifetime. Every request that can fail because a window has gone
// is made so that its error comes back to the caller (a reply or a checked request), never as an
// event that somebody prints.
class X11Connection {
public:
    // Opens the display named, or $DISPLAY for nullptr; nullptr when it cannot be opened. The
    // atoms of kAskedAtOpen and the data of the X-Resource and SHAPE extensions are asked at once,
    // without waiting: their answers come in with those of the first question that waits.
    static std::unique_ptr<X11Connection> Open(const char* display = nullptr);
    static constexpr std::string_view kAskedAtOpen[] = {"_NET_WM_NAME", "UTF8_STRING", "COMPOUND_TEXT",
                                                       "_NET_WM_PID", "WM_STATE"};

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

    // The atom of that name, interned at its first use (or taken from what Open asked) and kept.
    xcb_atom_t Atom(std::string_view name);
    // Interns those of `names` not interned yet, all in one round trip (none when all are or were
    // asked already).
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
    // That requests have been sent whose effect must happen even when the program ends at once
    // (the outline's windows made or taken away): the server drops what it has not yet read from a
    // client that has hung up, so the close then waits until it has handled everything. A
    // connection that only asked closes without that last round trip.
    void KeepEffectsAtClose() { syncAtClose_ = true; }

    // libX11's COMPOUND_TEXT decoding, for the same display; its Xlib connection opens at the
    // first COMPOUND_TEXT met.
    CompoundTextDecoder& compoundText() { return compoundText_; }

private:
    X11Connection(xcb_connection_t* connection, xcb_screen_t* screen, const char* display);

    // Sends the intern request of an atom neither known nor asked yet.
    void AskAtom(std::string_view name);
    // Takes the answer of an atom asked and not yet taken; false if it was not asked.
    bool TakeAsked(std::string_view name);
    void Remember(std::string_view name, xcb_atom_t atom);

    xcb_connection_t* connection_;
    xcb_screen_t* screen_;
    bool syncAtClose_ = false;
    std::map<std::string, xcb_atom_t, std::less<>> atoms_;
    std::map<std::string, Cookie<xcb_intern_atom_reply>, std::less<>> asked_;  // not yet taken
    AtomNames atomNames_;
    CompoundTextDecoder compoundText_;
    std::deque<std::unique_ptr<xcb_generic_event_t, decltype(&std::free)>> kept_;
};

}  // namespace winops::x11
