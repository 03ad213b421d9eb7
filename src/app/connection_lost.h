// How the program ends when its connection to the window system breaks: one line, exit code 1.
#pragma once

#include <QtGlobal>

#include <string_view>

namespace app {

// Writes the window system's `sentence` (winops/x11/x11_connection_lost.h,
// winops/sway/sway_open.h) to stderr as the program's one line, its name first, and ends the
// program at once with exit code 1, from whatever thread or handler it is called: nothing that would still talk to the window system runs after it. When
// two threads come here at once (Qt's and ours notice the break together), only the first writes;
// the other waits until the first has ended the program.
[[noreturn]] void EndForLostConnection(std::string_view sentence);

// Writes a message of Qt's to stderr as Qt's own handler writes it.
void WriteQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message);

// Qt's messages handled by `handler` while it lives.
class QtMessagesHandled {
public:
    explicit QtMessagesHandled(QtMessageHandler handler) { qInstallMessageHandler(handler); }
    ~QtMessagesHandled() { qInstallMessageHandler(nullptr); }
    QtMessagesHandled(const QtMessagesHandled&) = delete;
    QtMessagesHandled& operator=(const QtMessagesHandled&) = delete;
};

}  // namespace app
