// What fensterlot-info props prints: a window's properties and attributes, as text in xprop's manner or as JSON.
#pragma once

#include <string>

#include "winops/records.h"
#include "winops/window_props.h"

namespace cli {

// The properties, one a line: "NAME(TYPE) = value" for a value of one line, "NAME(TYPE):" and its
// lines each after a tab for a structure, "NAME(TYPE) =" for an empty one ("NAME" alone where the
// window system names no type); then an empty line and the attributes in the same manner, with
// ": " for " = ". Control characters are escaped (winops/control_escape.h): a value never steers
// the terminal.
std::string PropsText(const winops::WindowProps& props);

// {"handle": N, "properties": [...], "attributes": [...]}, each item {"name", "type" (null for
// none), "format" (null for none), "value": [its lines]}.
std::string PropsJson(winops::Hwnd hwnd, const winops::WindowProps& props);

}  // namespace cli
