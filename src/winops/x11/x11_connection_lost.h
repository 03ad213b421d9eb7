// The X server gone: how the programs learn that their connection broke, and the one line they say then.
#pragma once

#include <signal.h>

#include <string_view>

#include "winops/window_system.h"

namespace winops::x11 {

// What fensterlot, fensterlot-info and fensterlot-highlight write to stderr, after their name
// (cli/session_messages.h), and nothing else, before they end with exit code 1 when their
// connection to the X server has broken.
inline constexpr std::string_view kConnectionLostLine = "Die Verbindung zum X-Server ist abgebrochen.\n";

// For a window system opened by OpenX11WindowSystem. A broken connection answers every question at
// once as if the window were gone; a program asks ConnectionBroken before it takes such answers
// for a result. Another window system's connection never breaks.

// Whether the connection has broken. Learnt when an answer was last awaited, without asking anew.
bool ConnectionBroken(const WindowSystem& ws);
// Asks the server for an answer (one round trip) and says whether the connection still holds.
bool ConnectionHolds(WindowSystem& ws);
// The connection's socket, for poll(): readable when the server speaks or hangs up; -1 for another
// window system.
int ConnectionFileDescriptor(const WindowSystem& ws);

// SIGPIPE ignored while it lives: a request written to a server that has just gone fails, and the
// connection reports itself broken, instead of the signal ending the program without a word.
class BrokenPipeIgnored {
public:
    BrokenPipeIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGPIPE, &ignore, &previous_);
    }
    ~BrokenPipeIgnored() { sigaction(SIGPIPE, &previous_, nullptr); }
    BrokenPipeIgnored(const BrokenPipeIgnored&) = delete;
    BrokenPipeIgnored& operator=(const BrokenPipeIgnored&) = delete;

private:
    struct sigaction previous_ {};
};

}  // namespace winops::x11
