// Fensterlot: answers its command line, or opens its windows and serves events until the last window goes.
#include <cstdio>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/windows_run.h"

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (const auto answer = app::AnswerCommandLine(args)) {
        std::fwrite(answer->out.data(), 1, answer->out.size(), stdout);
        std::fwrite(answer->err.data(), 1, answer->err.size(), stderr);
        // A help that could not be written (a full disk, a closed pipe) is no success.
        if (std::fflush(stdout) != 0 && answer->exitCode == cli::kExitOk) return cli::kExitNoWindow;
        return answer->exitCode;
    }
    return app::RunWindows(argv[0]);
}
