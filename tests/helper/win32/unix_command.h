// Test-side support on Windows: the output of a Unix command, run under Wine beside the Windows programs.
#pragma once

#include <optional>
#include <string>

namespace fensterlot::testing {

// Runs `shellCommand` with /bin/sh and gives what it wrote to its standard output, once it has
// ended with status 0; none if it fails or takes more than `milliseconds`.
//
// Under Wine, CreateProcess starts a Unix program, but gives no handle to wait on and does not
// pass it the standard handles given: so the output goes to a file under /tmp (Z:\tmp, Wine's
// view of /), which is renamed to its final name when the command has ended, and read from there.
std::optional<std::string> UnixCommandOutput(const std::string& shellCommand, unsigned milliseconds = 20000);

}  // namespace fensterlot::testing
