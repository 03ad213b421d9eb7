// This program's own windows placed through sway's IPC: the workspace's usable rectangle, sway's frame, moves.
#include "winops/sway/sway_placement.h"

#include <unistd.h>

#include <optional>
#include <utility>

#include "winops/sway/sway_socket.h"
#include "winops/sway/sway_tree.h"

namespace winops::sway {
namespace {

// Answers each question from a tree fetched afresh, so no rectangle or id outlives the call that
// read it. Place queues a window by its title and tries at once; Dispatch tries again when the
// events report a change. An entry leaves the queue when its view is found or a new Place has the
// same title.
std::optional<SwayTree> AskTree(SwayIpc& ipc) {
    const std::optional<std::string> json = ipc.Ask(kGetTree);
    return json ? SwayTree::Parse(*json) : std::nullopt;
}

}  // namespace

std::unique_ptr<SwayPlacement> SwayPlacement::Open() {
    const std::string path = SwaySocketPath();
    if (path.empty()) return nullptr;
    std::unique_ptr<SwayIpc> ipc = SwayIpc::Connect(path);
    std::unique_ptr<SwayEvents> events = ipc ? SwayEvents::Subscribe(path) : nullptr;
    if (!events) return nullptr;
    return std::make_unique<SwayPlacement>(std::move(ipc), std::move(events));
}

SwayPlacement::SwayPlacement(std::unique_ptr<SwayIpc> ipc, std::unique_ptr<SwayEvents> events)
    : ipc_(std::move(ipc)), events_(std::move(events)) {}

Rect SwayPlacement::WorkArea() {
    const std::optional<SwayTree> tree = AskTree(*ipc_);
    const SwayNode* workspace = tree ? tree->Find(tree->FocusedWorkspace()) : nullptr;
    return workspace ? workspace->rect : Rect{};
}

// With a rect top of 100, a title bar of 20 and a window_rect top of 2, outer.top is 80 and
// inside.top 102: a top margin of 22.
FrameMargins SwayPlacement::Frame() {
    const std::optional<SwayTree> tree = AskTree(*ipc_);
    const SwayNode* view = tree ? tree->Find(tree->FrameSample(getpid())) : nullptr;
    if (!view) return {};
    return {view->inside.left - view->outer.left, view->inside.top - view->outer.top,
            view->outer.right - view->inside.right, view->outer.bottom - view->inside.bottom};
}

// The last position asked for a title wins. The try at once serves a window already there, which
// may cause no further event.
void SwayPlacement::Place(const std::string& title, int left, int top) {
    std::erase_if(waiting_, [&](const Waiting& w) { return w.title == title; });
    waiting_.push_back({title, left, top});
    PlaceWaiting();
}

bool SwayPlacement::Dispatch() {
    const bool changed = events_->Changed();
    if (events_->Broken()) return false;
    if (changed) PlaceWaiting();
    return true;
}

// Without a tree the whole queue stays for the next change.
void SwayPlacement::PlaceWaiting() {
    if (waiting_.empty()) return;
    const std::optional<SwayTree> tree = AskTree(*ipc_);
    if (!tree) return;
    std::erase_if(waiting_, [&](const Waiting& w) {
        const Hwnd view = tree->ViewOfProcess(getpid(), w.title);
        if (view == 0) return false;
        // The position is the container's, its title bar and border included.
        const std::string command = "[con_id=" + std::to_string(view) + "] sticky enable, move absolute position " +
                                    std::to_string(w.left) + " " + std::to_string(w.top);
        // The comma keeps both commands under the one con_id criterion. Ask also takes the reply
        // off the socket, which the next AskTree would otherwise meet first.
        ipc_->Ask(kRunCommand, command);
        return true;
    });
}

}  // namespace winops::sway
