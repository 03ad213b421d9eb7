// fensterlot-info's work once the window system is open: one command, its output and exit code.
#pragma once

#include <iosfwd>
#include <variant>

#include "cli/command_line.h"
#include "cli/program_call.h"
#include "cli/tree_walk.h"
#include "winops/window_system.h"

namespace cli {

// The exit codes are every program's (program_call.h).
inline constexpr int kNeedsWindowSystem = -1;  // no exit code: the command is still to be run

// Runs an At, Window, Tree or Ancestors command against `ws` (a Watch command gives
// kNeedsWindowSystem: it runs in a loop of its own, watch_run.h), whose root window is `root` (the
// start of a tree without handle). The particulars, the tree or the chain of parents go to `out`;
// a handle or point that names no window gives one line on `err`, naming the handle as it was
// written, and kExitNoWindow. A chain of parents that ends before the root (a window gone
// meanwhile, a parent come round again) is written as far as it was found, with one line on `err`
// and kExitNoWindow. The particulars are written once they are
// read; the tree is written as it is walked, in whole lines (JSON: a window's part at a time),
// through a buffer of fixed size. `broken` is asked during the walk (see WriteTree): when the
// connection has broken, or `out` fails, the walk stops, what the buffer still holds is dropped,
// nothing more is written (the JSON document stays unterminated), and the result is
// kExitNoWindow, without a word on `err`: the caller says why. Whether the handle names a window
// is asked within the command's prefetch, so that a backend answers it with the command's first
// questions.
int RunCommand(const Command& command, winops::WindowSystem& ws, winops::Hwnd root, std::ostream& out,
               std::ostream& err, const ConnectionCheck& broken);

// Whether `hwnd` names a window now; where it does not, one line on `err` says so, naming the
// handle as the command wrote it.
bool NamesAWindow(const Command& command, winops::WindowSystem& ws, winops::Hwnd hwnd, std::ostream& err);

// Prints a usage error (and gives kExitUsage) or the help or the version (and gives kExitOk);
// gives kNeedsWindowSystem for a command that needs the window system.
int RunWithoutWindowSystem(const std::variant<Command, UsageError>& parsed, std::ostream& out,
                           std::ostream& err);

}  // namespace cli
