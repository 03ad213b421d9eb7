// The console's requests to end a small Win32 program, taken as an event: a handler without state of its own, finding the events by name.
#include "tools/console_end_request.h"

#include <string>

namespace tools {
namespace {

// How long the answer to a close, log-off or shutdown waits for the program to finish: Windows
// ends the program itself about 5 s after the request.
constexpr DWORD kFinishWaitMs = 4000;

std::wstring EventName(const wchar_t* what, DWORD pid) {
    return std::wstring(L"fensterlot-console-") + what + L"-" + std::to_wstring(pid);
}

// A named event of this process, opened for the moment of one call.
class OpenedEvent {
public:
    OpenedEvent(const wchar_t* what, DWORD access)
        : event_(OpenEventW(access, FALSE, EventName(what, GetCurrentProcessId()).c_str())) {}
    OpenedEvent(const OpenedEvent&) = delete;
    OpenedEvent& operator=(const OpenedEvent&) = delete;
    ~OpenedEvent() {
        if (event_) CloseHandle(event_);
    }
    HANDLE get() const { return event_; }

private:
    HANDLE event_;
};

// Runs on a thread of its own that Windows starts for the request.
BOOL WINAPI OnConsoleControl(DWORD request) {
    {
        const OpenedEvent requested(L"end", EVENT_MODIFY_STATE);
        if (!requested.get()) return FALSE;  // no object any more: the request ends the program
        SetEvent(requested.get());
    }
    if (request == CTRL_CLOSE_EVENT || request == CTRL_LOGOFF_EVENT || request == CTRL_SHUTDOWN_EVENT) {
        const OpenedEvent finished(L"finished", SYNCHRONIZE);
        if (finished.get()) WaitForSingleObject(finished.get(), kFinishWaitMs);
    }
    return TRUE;
}

}  // namespace

// The handler first, the events after it: a request before they exist still ends the program, one
// after they both exist is caught.
ConsoleEndRequest::ConsoleEndRequest()
    : handling_(SetConsoleCtrlHandler(OnConsoleControl, TRUE) != FALSE),
      requested_(CreateEventW(nullptr, TRUE, FALSE, EventName(L"end", GetCurrentProcessId()).c_str())),
      finished_(CreateEventW(nullptr, TRUE, FALSE, EventName(L"finished", GetCurrentProcessId()).c_str())) {}

ConsoleEndRequest::~ConsoleEndRequest() {
    if (finished_) SetEvent(finished_);
    if (handling_) SetConsoleCtrlHandler(OnConsoleControl, FALSE);
    if (finished_) CloseHandle(finished_);
    if (requested_) CloseHandle(requested_);
}

}  // namespace tools
