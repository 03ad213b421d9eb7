// The window system fensterlot-info asks, as the platform and the session offer it (winops/window_system_choice.h), opened.
#pragma once

#include <iosfwd>
#include <memory>
#include <string_view>

#include "winops/window_system.h"

namespace cli {

// The window system open, with what fensterlot-info needs beside it. While it lives, SIGPIPE is
// ignored where there is one: a write to a server or a pipe that has gone fails instead of ending
// the program.
class InfoPlatform {
public:
    virtual ~InfoPlatform() = default;
    virtual winops::WindowSystem& ws() = 0;
    // The top of the chain of parents above every window: the start of a tree without handle.
    virtual winops::Hwnd Root() = 0;
    // Whether the connection has broken, so that the answers since are no result; and the window
    // system's sentence for it, said on stderr then (session_messages.h).
    virtual bool Broken() const = 0;
    virtual std::string_view LostLine() const = 0;
};

// The window system the platform offers (on Win32 the one there is; else the one the environment
// names), opened; null, with one line on `err` saying why, when it is not supported or cannot be
// reached.
std::unique_ptr<InfoPlatform> OpenInfoPlatform(std::ostream& err);

}  // namespace cli
