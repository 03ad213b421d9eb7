// fensterlot's windows: the platform opened, the start-up routine run, and events served until the last window goes.
#pragma once

namespace app {

// Opens the platform (platform.h) and runs the program's windows until the last goes; gives the
// exit code. Where the platform cannot be opened, one line on stderr has said why: exit code 1.
// `programPath` is the program's argv[0] (null where there is none).
int RunWindows(const char* programPath);

}  // namespace app
