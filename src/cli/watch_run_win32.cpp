// fensterlot-info watch on Windows: the changes of a subtree, heard by the backend's hooks while this thread pumps messages, one line each, until the console asks to end.
#include <chrono>
#include <ostream>
#include <string>

#include "cli/info_program.h"
#include "cli/watch_run.h"
#include "cli/watch_writer.h"
#include "tools/console_end_request.h"

namespace cli {
namespace {

std::int64_t SystemMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Handles every message waiting for this thread: the backend's WinEvent hooks and its check are
// called from here.
void PumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace

// As RunWatch, with the message queue for poll(): the backend's hooks are called while this
// thread takes its messages, and the lines they make are written after each round of them.
// Ctrl+C, Ctrl+Break and the console's closing end the watch with exit code 0.
int RunWatchOnPlatform(const Command& command, InfoPlatform& platform, std::ostream& out, std::ostream& err) {
    // Before the watch begins: a request that comes once it runs ends it with exit code 0.
    const tools::ConsoleEndRequest endRequest;
    winops::WindowSystem& ws = platform.ws();
    if (command.handle && !NamesAWindow(command, ws, *command.handle, err)) return kExitNoWindow;
    if (!ws.Watch(command.handle.value_or(0))) {
        // Gone between the question and the start of the watch.
        if (command.handle && !NamesAWindow(command, ws, *command.handle, err)) return kExitNoWindow;
        err << MessageLine(InfoTexts().name, kNoWatchHere);
        return kExitNoWindow;
    }
    const auto writeLine = command.json ? WatchJsonLine : WatchTextLine;
    HANDLE requested = endRequest.Requested();
    const DWORD handles = requested ? 1 : 0;
    std::string lines;
    for (;;) {
        lines.clear();
        for (const winops::WindowChange& change : ws.TakeChanges()) lines += writeLine(change, SystemMilliseconds());
        if (!lines.empty()) out << lines << std::flush;
        if (!out) return kExitNoWindow;
        const DWORD woken = MsgWaitForMultipleObjects(handles, &requested, FALSE, INFINITE, QS_ALLINPUT);
        if (woken == WAIT_FAILED || (handles == 1 && woken == WAIT_OBJECT_0)) return kExitOk;
        PumpMessages();
    }
}

}  // namespace cli
