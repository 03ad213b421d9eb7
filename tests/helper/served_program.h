// Another program run on this display while this process goes on delivering Qt's events, so that
// this process can answer it (a selection it owns, for instance).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace fensterlot::testing {

struct ProgramResult {
    int exitCode = -1;  // -1 when a signal ended it
    std::string out;
    std::string err;
};

// Runs `path` with `arguments` on $DISPLAY until it ends, at most `seconds`; nullopt if it still
// runs then (it is killed).
std::optional<ProgramResult> RunWhileServing(const std::string& path, const std::vector<std::string>& arguments,
                                             int seconds = 20);

}  // namespace fensterlot::testing
