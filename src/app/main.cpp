// Fensterlot: opens the platform, runs the start-up routine and serves events until the last window goes.
#include "app/platform.h"
#include "intro/start.h"

int main(int, char** argv) {
    // The program takes no command line: nothing past the program's own name is read.
    const auto platform = app::OpenPlatform(argv[0]);
    if (!platform) return 1;
    intro::Program program(platform->toolkit(), platform->windowSystem());
    intro::Start(program);
    return platform->toolkit().Run();
}
