// fensterlot-info from its arguments to its exit code: the window system opened, one command run, the output held until it is a result.
#include "cli/info_run.h"

#include <memory>
#include <ostream>
#include <sstream>
#include <variant>

#include "cli/info_platform.h"
#include "cli/info_program.h"
#include "cli/session_messages.h"
#include "cli/watch_run.h"

namespace cli {
namespace {

// The particulars, held back until they are known to be a result, and what was said on stderr.
struct HeldOutput {
    int code = kExitNoWindow;
    std::ostringstream out;
    std::ostringstream err;
};

}  // namespace

int RunInfo(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err) {
    const auto parsed = ParseCommandLine(args);
    if (const int code = RunWithoutWindowSystem(parsed, out, err); code != kNeedsWindowSystem) return code;
    const Command& command = std::get<Command>(parsed);

    HeldOutput held;
    {
        // Everything said to the server, the goodbye of closing the connection included, happens
        // here. A tree is written here too, as it is walked: a closed pipe then fails the output
        // (the program ends with exit code 1) instead of ending it by the signal.
        const std::unique_ptr<InfoPlatform> platform = OpenInfoPlatform(err);
        if (!platform) return kExitNoWindow;
        // The changes go out as they come, until the user ends the watch or the connection breaks.
        if (command.action == Action::Watch) return RunWatchOnPlatform(command, *platform, out, err);
        // A tree, and find's lines, stream; find searches the whole screen.
        const bool tree = command.action == Action::Tree || command.action == Action::Find;
        const bool needsRoot = tree && !command.handle;
        // A tree can be far larger than memory: it goes out as it is walked, and the walk stops
        // writing when the connection breaks. The particulars are a few lines.
        std::ostream& sink = tree ? out : held.out;
        held.code = RunCommand(command, platform->ws(), needsRoot ? platform->Root() : 0, sink, held.err,
                               [&platform] { return platform->Broken(); });
        // A server gone meanwhile answered the rest as if every window had gone with it:
        // particulars left empty, or a tree cut short, are no result.
        if (platform->Broken()) {
            err << ConnectionLostLine(InfoTexts().name, platform->LostLine());
            return kExitNoWindow;
        }
    }
    err << held.err.str();
    out << held.out.str() << std::flush;
    return out ? held.code : kExitNoWindow;
}

}  // namespace cli
