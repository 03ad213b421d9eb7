// fensterlot-highlight from its arguments to its exit code, the same on every platform: the entry points call it.
#pragma once

#include <string>
#include <vector>

namespace tools {

// Outlines the window the arguments name (after the program's name, UTF-8: FENSTER [SEKUNDEN])
// for that long and takes the outline away; messages go to stderr. Gives the exit code: 0, 1 for
// no window or no window system, 2 for wrong usage.
int RunHighlightTool(const std::vector<std::string>& args);

}  // namespace tools
