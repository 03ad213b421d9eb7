// The window system fensterlot-highlight draws on, and its wait: X11 with the ending signals, or Win32 with the console's requests to end.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "winops/window_system.h"

namespace tools {

class HighlightPlatform {
public:
    virtual ~HighlightPlatform() = default;
    virtual winops::WindowSystem& ws() = 0;
    // From now on a request to end the program (SIGINT and SIGTERM; on Windows Ctrl+C, Ctrl+Break
    // and closing the console) ends the wait instead, so that the outline is taken away.
    virtual void HoldEndRequests() = 0;
    // Waits that long, or until a request to end comes; false when the connection to the window
    // system broke meanwhile.
    virtual bool Wait(double seconds) = 0;
    // Whether the connection has broken, and the window system's sentence for it, said on stderr
    // then (cli/session_messages.h).
    virtual bool Broken() const = 0;
    virtual std::string_view LostLine() const = 0;
};

// The platform's window system, opened; null, with the whole line to say on stderr in `whyNot`,
// when it cannot be reached.
std::unique_ptr<HighlightPlatform> OpenHighlightPlatform(std::string& whyNot);

}  // namespace tools
