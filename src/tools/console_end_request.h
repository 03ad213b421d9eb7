// The console's requests to end a small Win32 program (Ctrl+C, Ctrl+Break, closing the console), taken as an event to wait for.
#pragma once

#include "winops/win32/windows_api.h"

namespace tools {

// While the object lives, a request to end no longer ends the program: it signals Requested(),
// for a wait beside other handles. Where Windows ends the program anyway once the request has
// been answered (the console closed, the user logging off, shutdown), the answer waits a few
// seconds for this object to go, so that the program can finish first. One object in a program
// at a time: the handler finds its events by names made from the process id,
// "fensterlot-console-end-PID" and "fensterlot-console-finished-PID"; once the second exists,
// requests are caught.
class ConsoleEndRequest {
public:
    ConsoleEndRequest();
    ConsoleEndRequest(const ConsoleEndRequest&) = delete;
    ConsoleEndRequest& operator=(const ConsoleEndRequest&) = delete;
    ~ConsoleEndRequest();

    // A manual-reset event, signalled once a request has come; null if it could not be made.
    HANDLE Requested() const { return requested_; }
    bool Arrived() const { return requested_ != nullptr && WaitForSingleObject(requested_, 0) == WAIT_OBJECT_0; }

private:
    bool handling_ = false;
    HANDLE requested_ = nullptr;
    HANDLE finished_ = nullptr;  // signalled when this object goes
};

}  // namespace tools
