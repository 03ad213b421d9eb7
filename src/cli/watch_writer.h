// The lines of fensterlot-info watch: one change of the window tree, with the moment it was told, as text or as a JSON object.
#pragma once

#include <cstdint>
#include <string>

#include "winops/window_change.h"

namespace cli {

// One line for `change`, ending in a line end, that begins with `milliseconds` (since the Unix
// epoch), then "HWND:" and the window's handle text (winops::HandleText) with its hex form in
// brackets, as the tree and the particulars show handles, then what happened:
//   created X,Y WxH parent: H (0x..)       destroyed        mapped        unmapped
//   moved X,Y WxH                          restacked        reshaped
//   reparented X,Y WxH parent: H (0x..)
//   property NAME(TYPE) = VALUE            property NAME(TYPE) size BYTES
//   property NAME deleted
// X,Y WxH is the outer rectangle, border included, on the screen. A value that is not decoded
// is told by its size. The property's name, type and value have their control characters written
// as escapes (winops::EscapeControlCharacters), so that the line is one line and steers no terminal.
std::string WatchTextLine(const winops::WindowChange& change, std::int64_t milliseconds);

// The same as one JSON object on a line: "time" (the milliseconds), "window" (the handle, a
// number), "change" (the word of the text line: "created", "moved", "property", ...), and by kind
// "x", "y", "width", "height" (created, moved, reparented), "parent" (created, reparented), and
// "property", "deleted", "type" (null when deleted), "value" (the decoded text, null where it is
// not decoded or deleted) and "size" (property).
std::string WatchJsonLine(const winops::WindowChange& change, std::int64_t milliseconds);

}  // namespace cli
