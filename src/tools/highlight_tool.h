// fensterlot-highlight from its arguments to its exit code, the same on every platform: the entry points call it.
#pragma once

#include <iosfwd>
#include <string_view>
#include <vector>

namespace tools {

// Outlines the window the arguments name (after the program's name, UTF-8: HANDLE [SEKUNDEN]) for
// that long and takes the outline away; the help and the version go to `out`, the messages to
// `err`. Gives the exit code of every program (cli/program_call.h): 0, 1 for no such window, no
// window system or a broken connection, 2 for a wrong call.
int RunHighlightTool(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err);

}  // namespace tools
