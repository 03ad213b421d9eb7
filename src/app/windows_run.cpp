// fensterlot's windows: the platform opened, the start-up routine run, and events served until the last window goes.
#include "app/windows_run.h"

#include "app/platform.h"
#include "cli/program_call.h"
#include "intro/start.h"

namespace app {

int RunWindows(const char* programPath) {
    const auto platform = OpenPlatform(programPath);
    if (!platform) return cli::kExitNoWindow;
    intro::Program program(platform->toolkit(), platform->windowSystem());
    return platform->Run([&program] { intro::Start(program); });
}

}  // namespace app
