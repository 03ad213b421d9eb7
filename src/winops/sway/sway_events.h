// sway's window, workspace and output events, on a connection of their own: whether anything has changed since asked last.
#pragma once

#include <memory>
#include <string>

#include "winops/sway/sway_ipc.h"

namespace winops::sway {

class SwayEvents {
public:
    // Subscribes to window, workspace and (where sway has them) output events on a second
    // connection to `path`; null if it cannot.
    static std::unique_ptr<SwayEvents> Subscribe(const std::string& path);

    // Whether an event that may change the tree has come since the last call (ReadSwayEvent), or
    // the connection has broken (then nothing can be known to have stayed). Reads what has
    // arrived without waiting for more.
    bool Changed();

    // The connection's socket, readable when an event has come; -1 once it has broken.
    int FileDescriptor() const { return ipc_->FileDescriptor(); }
    bool Broken() const { return ipc_->Broken(); }

private:
    explicit SwayEvents(std::unique_ptr<SwayIpc> ipc) : ipc_(std::move(ipc)) {}

    std::unique_ptr<SwayIpc> ipc_;
};

}  // namespace winops::sway
