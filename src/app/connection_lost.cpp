// How the program ends when its connection to the window system breaks.
#include "app/connection_lost.h"

#include <QString>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "app/command_line.h"
#include "cli/program_call.h"
#include "cli/session_messages.h"

namespace app {

void EndForLostConnection(std::string_view sentence) {
    // Taken once and never given back: whoever comes second waits here until _Exit ends them both.
    static std::mutex ending;
    ending.lock();
    const std::string line = cli::ConnectionLostLine(ProgramTexts().name, sentence);
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
    std::_Exit(cli::kExitNoWindow);
}

void WriteQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const QString formatted = qFormatLogMessage(type, context, message);
    if (formatted.isNull()) return;
    std::fprintf(stderr, "%s\n", formatted.toLocal8Bit().constData());
    std::fflush(stderr);
}

}  // namespace app
