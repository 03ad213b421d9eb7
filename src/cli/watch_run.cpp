// fensterlot-info watch: the changes of a subtree followed, one line each, written as they are told, until the user ends it or the connection breaks.
#include "cli/watch_run.h"

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <ostream>
#include <string>

#include "cli/info_program.h"
#include "cli/session_messages.h"
#include "cli/watch_writer.h"
#include "tools/end_signals.h"

namespace cli {
namespace {

std::int64_t SystemMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int ConnectionLost(const WatchSession& session, std::ostream& err) {
    err << ConnectionLostLine(InfoTexts().name, session.lostLine) << std::flush;
    return kExitNoWindow;
}

}  // namespace

int RunWatch(const Command& command, winops::WindowSystem& ws, const WatchSession& session, std::ostream& out,
             std::ostream& err) {
    if (command.handle && !NamesAWindow(command, ws, *command.handle, err)) return kExitNoWindow;
    if (!ws.Watch(command.handle.value_or(0))) {
        if (session.broken && session.broken()) return ConnectionLost(session, err);
        // Gone between the question and the start of the watch.
        if (command.handle && !NamesAWindow(command, ws, *command.handle, err)) return kExitNoWindow;
        err << MessageLine(InfoTexts().name, kNoWatchHere);
        return kExitNoWindow;
    }
    const auto now = session.now ? session.now : SystemMilliseconds;
    const auto writeLine = command.json ? WatchJsonLine : WatchTextLine;
    std::string lines;
    bool hungUp = false;
    for (;;) {
        // What has arrived, also what the window system read into its own queue meanwhile.
        lines.clear();
        for (const winops::WindowChange& change : ws.TakeChanges()) lines += writeLine(change, now());
        if (!lines.empty()) out << lines << std::flush;
        if (!out) return kExitNoWindow;
        if (hungUp || (session.broken && session.broken())) return ConnectionLost(session, err);

        // A take that told changes may have waited for answers about them (a property's value),
        // and the window system may have read the next events into its own queue meanwhile,
        // where the descriptor does not show them: it is asked again before the loop waits.
        const int wait = lines.empty() ? -1 : 0;
        pollfd fds[] = {{session.endDescriptor, POLLIN, 0}, {ws.EventDescriptor(), POLLIN, 0}};
        if (poll(fds, 2, wait) < 0) {
            if (errno == EINTR) continue;
            return ConnectionLost(session, err);
        }
        if (fds[0].revents != 0) return kExitOk;
        // A hang-up may come with the last events: they are taken first.
        hungUp = (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    }
}

int RunWatchOnPlatform(const Command& command, InfoPlatform& platform, std::ostream& out, std::ostream& err) {
    // Before the watch begins: a signal that comes once it runs ends it with exit code 0.
    const tools::EndSignals endSignals;
    WatchSession session;
    session.endDescriptor = endSignals.fd();
    session.broken = [&platform] { return platform.Broken(); };
    session.lostLine = platform.LostLine();
    return RunWatch(command, platform.ws(), session, out, err);
}

}  // namespace cli
