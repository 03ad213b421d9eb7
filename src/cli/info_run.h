// fensterlot-info from its arguments to its exit code, the same on every platform: the entry points call it.
#pragma once

#include <iosfwd>
#include <string_view>
#include <vector>

namespace cli {

// Runs fensterlot-info with `args` (the arguments after the program's name, UTF-8) on the window
// system the platform offers; the particulars or the tree go to `out`, the messages to `err`.
// Gives the exit code.
int RunInfo(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err);

}  // namespace cli
