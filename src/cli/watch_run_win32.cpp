// fensterlot-info watch on Windows: not yet there, said in one line.
#include <ostream>

#include "cli/info_program.h"
#include "cli/watch_run.h"

namespace cli {

int RunWatchOnPlatform(const Command&, InfoPlatform&, std::ostream&, std::ostream& err) {
    err << MessageLine(InfoTexts().name, kNoWatchHere);
    return kExitNoWindow;
}

}  // namespace cli
