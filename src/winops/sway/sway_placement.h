// This program's own windows placed through sway's IPC: the workspace's usable rectangle, sway's frame, moves.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "winops/sway/sway_events.h"
#include "winops/sway/sway_ipc.h"
#include "winops/window_placement.h"

namespace winops::sway {

// A window of this process is known to sway by its title alone (a Wayland client never learns
// its container's id): the newest view of this process with the title asked for is the one
// moved. A window that has not come yet waits until sway's window events tell that it has: the
// event loop calls Dispatch whenever FileDescriptor turns readable. Each window placed is made
// sticky, so that it stays on the screen when another workspace is shown.
class SwayPlacement final : public WindowPlacement {
public:
    // On sway's socket (sway_socket.h), with a second connection for the window events; null if sway cannot be reached.
    static std::unique_ptr<SwayPlacement> Open();
    SwayPlacement(std::unique_ptr<SwayIpc> ipc, std::unique_ptr<SwayEvents> events);

    // The rect of the workspace that has the focus: the output without the room of panels (layer
    // surfaces with an exclusive zone) and gaps, where sway lays out its windows.
    Rect WorkArea() override;
    // The frame of a view of this process, else of another floating view; none where no view is.
    FrameMargins Frame() override;
    void Place(const std::string& title, int left, int top) override;

    int FileDescriptor() const { return events_->FileDescriptor(); }
    // Reads the events that have come and places the windows waited for that have come since;
    // false once the connection of the events has broken (its socket is closed then).
    bool Dispatch();

private:
    struct Waiting {
        std::string title;
        int left = 0;
        int top = 0;
    };
    void PlaceWaiting();

    std::unique_ptr<SwayIpc> ipc_;
    std::unique_ptr<SwayEvents> events_;
    std::vector<Waiting> waiting_;
};

}  // namespace winops::sway
