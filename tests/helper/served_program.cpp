// Another program run while Qt's events go on being delivered.
#include "helper/served_program.h"

#include <chrono>
#include <cstdlib>

#include "helper/own_x_server.h"
#include "helper/qt_on_x.h"

namespace fensterlot::testing {

// Runs a child on this process's $DISPLAY (empty when unset) and waits in WaitUntil until it has
// ended or the seconds are up; a timeout and an end not collected within five more seconds both
// give nullopt.
std::optional<ProgramResult> RunWhileServing(const std::string& path, const std::vector<std::string>& arguments,
                                             int seconds) {
    const char* display = std::getenv("DISPLAY");
    ChildProgram program(path, arguments, display ? display : "");
    if (!WaitUntil([&] { return !program.Running(); }, seconds)) return std::nullopt;
    const std::optional<ChildProgram::End> end = program.WaitForEnd(std::chrono::seconds(5));
    if (!end) return std::nullopt;
    return ProgramResult{end->exitCode, end->out, end->err};
}

}  // namespace fensterlot::testing
