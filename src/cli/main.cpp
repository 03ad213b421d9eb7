// fensterlot-info: the particulars and the window tree of X windows and sway's, for scripts and terminals.
#include <iostream>
#include <memory>
#include <sstream>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/info_platform.h"
#include "cli/info_program.h"

namespace {

// The particulars, held back until they are known to be a result, and what was said on stderr.
struct HeldOutput {
    int code = cli::kExitNoWindow;
    std::ostringstream out;
    std::ostringstream err;
};

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const auto parsed = cli::ParseCommandLine(args);
    if (const int code = cli::RunWithoutWindowSystem(parsed, std::cout, std::cerr); code != cli::kNeedsWindowSystem) return code;
    const cli::Command& command = std::get<cli::Command>(parsed);

    HeldOutput held;
    {
        // Everything said to the server, the goodbye of closing the connection included, happens
        // here. A tree is written here too, as it is walked: a closed pipe then fails the output
        // (the program ends with exit code 1) instead of ending it by the signal.
        const std::unique_ptr<cli::InfoPlatform> platform = cli::OpenInfoPlatform(std::cerr);
        if (!platform) return cli::kExitNoWindow;
        const bool tree = command.action == cli::Action::Tree;
        const bool needsRoot = tree && !command.handle;
        // A tree can be far larger than memory: it goes out as it is walked, and the walk stops
        // writing when the connection breaks. The particulars are a few lines.
        std::ostream& out = tree ? std::cout : held.out;
        held.code = cli::RunCommand(command, platform->ws(), needsRoot ? platform->Root() : 0, out, held.err,
                                    [&platform] { return platform->Broken(); });
        // A server gone meanwhile answered the rest as if every window had gone with it:
        // particulars left empty, or a tree cut short, are no result.
        if (platform->Broken()) {
            std::cerr << platform->LostLine();
            return cli::kExitNoWindow;
        }
    }
    std::cerr << held.err.str();
    std::cout << held.out.str() << std::flush;
    return std::cout ? held.code : cli::kExitNoWindow;
}
