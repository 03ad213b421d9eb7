// fensterlot-info watch: the changes of a subtree followed, one line each, written as they are told, until the user ends it or the connection breaks.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string_view>

#include "cli/command_line.h"
#include "cli/info_platform.h"
#include "cli/tree_walk.h"
#include "winops/window_system.h"

namespace cli {

// What is said where the window system follows no changes.
inline constexpr std::string_view kNoWatchHere = "watch geht hier nicht: dieses Fenstersystem meldet keine Änderungen";

// What the loop needs beside the window system.
struct WatchSession {
    // Readable once the user asks the watch to end (Ctrl+C, SIGTERM).
    int endDescriptor = -1;
    // Whether the connection to the window system has broken, and the window system's sentence
    // for it (session_messages.h).
    ConnectionCheck broken;
    std::string_view lostLine;
    // The moment a change is written, in milliseconds since the Unix epoch; the system clock's
    // where none is given.
    std::function<std::int64_t()> now;
};

// Where poll() is (not on Win32): follows the command's window and its subtree (the whole screen
// without a handle) through ws.Watch, and writes a line (watch_writer.h) for every change that
// TakeChanges gives, asked each time before the loop waits (at once again after a take that told
// changes) and whenever EventDescriptor turns readable; `out` is flushed after the lines of each
// take. Gives kExitOk when the end descriptor turns readable; kExitNoWindow with one line on `err` when the handle names no window (as the
// other commands say it), when the window system follows no changes, or when the connection
// breaks (the window system's sentence; an event descriptor that hangs up counts as broken), the
// lines told until then written; kExitNoWindow without a word once `out` fails.
int RunWatch(const Command& command, winops::WindowSystem& ws, const WatchSession& session, std::ostream& out,
             std::ostream& err);

// The watch on the platform's window system: SIGINT and SIGTERM end it with exit code 0 (they are
// taken through a signalfd from here on). On Win32 the same lines, from the backend's hooks while
// the thread pumps its messages; Ctrl+C, Ctrl+Break and closing the console end it with exit code 0.
int RunWatchOnPlatform(const Command& command, InfoPlatform& platform, std::ostream& out, std::ostream& err);

}  // namespace cli
