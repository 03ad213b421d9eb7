// The window-system operations on sway: the queries from its tree over IPC, the capture and the outline on an overlay.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "winops/input_source.h"
#include "winops/process_lookup.h"
#include "winops/sway/sway_events.h"
#include "winops/sway/sway_frame.h"
#include "winops/sway/sway_ipc.h"
#include "winops/sway/sway_overlay.h"
#include "winops/sway/sway_tree.h"
#include "winops/sway/sway_wakeup.h"
#include "winops/window_system.h"

namespace winops::sway {

// A handle is a container id (sway_tree.h tells what each node gives). The queries answer from a
// snapshot of the tree: one GET_TREE when first needed, kept until one of the subscribed window,
// workspace or output events comes (`events`; without them it is asked afresh for every query), and
// then asked once for all the events that have come meanwhile; the window at a point as much as the
// rest, so that a pointer moving over the desktop costs no request. Within a prefetch the snapshot
// of its beginning serves. The capture and the outline need the overlay; without one, SetCapture
// captures nothing and nothing is drawn. Captured pointer events go to `delivery`, when there is one.
//
// Following: from SetCapture to ReleaseCapture, and from Watch on, each new snapshot is compared
// with the one before (TreeChanges) and what changed is told by TakeChanges. sway tells no resize
// of a view and no move of a floating one: while it follows, the tree is asked again every
// `kRecheck` too (SwayWakeup), and EventDescriptor turns readable for that as for an event.
class SwayWindowSystem final : public WindowSystem, private OverlayInput {
public:
    SwayWindowSystem(std::unique_ptr<SwayIpc> ipc, std::unique_ptr<SwayEvents> events, Overlay* overlay = nullptr,
                     PointerDelivery* delivery = nullptr);
    SwayWindowSystem(const SwayWindowSystem&) = delete;
    SwayWindowSystem& operator=(const SwayWindowSystem&) = delete;
    ~SwayWindowSystem() override;

    std::uint32_t GetMessagePos() override;
    // Known only once our overlay has had a pointer event: sway tells its clients no position.
    std::optional<std::uint32_t> PointerPosition() override;
    Hwnd WindowFromPoint(std::uint32_t point) override;
    Hwnd ClientWindowFromPoint(std::uint32_t point) override;
    Hwnd SetCapture(Hwnd hwnd) override;
    void ReleaseCapture() override;

    Hwnd GetParent(Hwnd hwnd) override;
    Hwnd GetOwner(Hwnd hwnd) override;
    std::vector<Hwnd> GetChildWindows(Hwnd hwnd) override;

    int GetClassName(Hwnd hwnd, std::string& buffer, int size) override;
    int GetWindowText(Hwnd hwnd, std::string& buffer, int size) override;
    bool GetWindowRect(Hwnd hwnd, Rect& rect) override;
    bool GetWindowAttributes(Hwnd hwnd, WindowAttributes& attributes) override;

    Htask GetWindowTask(Hwnd hwnd) override;
    bool IsClientWindow(Hwnd hwnd) override;
    // Every field of the node, from the snapshot (sway_window_props.h).
    std::optional<WindowProps> GetWindowProps(Hwnd hwnd) override;
    bool TaskFindHandle(TaskEntry& entry, Htask task) override { return processes_.TaskFindHandle(entry, task); }
    bool ModuleFindName(ModuleEntry& entry, const std::string& module) override {
        return processes_.ModuleFindName(entry, module);
    }

    Hdc GetWindowDC(Hwnd hwnd) override { return frame_.GetWindowDC(hwnd); }
    int ReleaseDC(Hwnd hwnd, Hdc dc) override { return frame_.ReleaseDC(hwnd, dc); }
    int SetROP2(Hdc dc, int mode) override { return frame_.SetROP2(dc, mode); }
    Hpen CreatePen(int style, int width, std::uint32_t colour) override {
        return frame_.CreatePen(style, width, colour);
    }
    Hgdiobj GetStockObject(int object) override { return frame_.GetStockObject(object); }
    Hgdiobj SelectObject(Hdc dc, Hgdiobj object) override { return frame_.SelectObject(dc, object); }
    bool Rectangle(Hdc dc, int left, int top, int right, int bottom) override {
        return frame_.Rectangle(dc, left, top, right, bottom);
    }
    bool DeleteObject(Hgdiobj object) override { return frame_.DeleteObject(object); }

    bool FileNamesIgnoreCase() const override { return false; }

    void BeginPrefetch(Hwnd hwnd, Prefetch what) override;
    void EndPrefetch() override { prefetching_ = false; }

    bool Watch(Hwnd top) override;
    int EventDescriptor() const override { return wakeup_.FileDescriptor(); }
    std::vector<WindowChange> TakeChanges() override;
    bool OutlineOutdated(Hwnd hwnd) override { return frame_.OutlineOutdated(hwnd); }

    static constexpr std::chrono::milliseconds kRecheck{250};
    // How often the tree is asked again while following, for what sway does not tell (kRecheck).
    void SetRecheck(std::chrono::milliseconds interval);

    // The root's handle, 0 when sway cannot be asked.
    Hwnd Root();
    // Whether the IPC connection has broken: every answer since is as if every window had gone.
    bool Broken() const { return ipc_->Broken(); }
    IpcFailure Failure() const { return ipc_->Failure(); }

private:
    // The snapshot, fetched anew where it is missing or an event has come (within a prefetch the
    // one of its beginning); null when sway cannot be asked.
    const SwayTree* Tree();
    // Reads the events that have come; where one has, or `recheck`, or the snapshot is missing,
    // fetches it anew, and while following keeps what changed for TakeChanges.
    void TakeIn(bool recheck);
    const SwayNode* Node(Hwnd hwnd);
    bool Following() const { return captured_ != 0 || watching_; }
    // The recheck runs while following.
    void UpdateRecheck();

    void PointerMoved(int x, int y) override;
    void PointerReleased(int x, int y) override;

    std::unique_ptr<SwayIpc> ipc_;
    std::unique_ptr<SwayEvents> events_;
    Overlay* overlay_;
    PointerDelivery* delivery_;
    std::optional<SwayTree> tree_;
    bool stale_ = false;  // the snapshot is to be fetched anew before it answers
    bool prefetching_ = false;
    SwayWakeup wakeup_;
    std::chrono::milliseconds recheck_ = kRecheck;
    bool watching_ = false;
    Hwnd watchTop_ = 0;
    std::vector<WindowChange> changes_;  // told by the next TakeChanges
    SwayFrameDrawing frame_;
    ProcessLookup processes_;
    // The capture: the window that holds it, and its inside's origin on the screen.
    Hwnd captured_ = 0;
    int originX_ = 0;
    int originY_ = 0;
    std::uint32_t lastPos_ = 0;  // packed as GetMessagePos gives it
    bool pointerSeen_ = false;   // whether lastPos_ came from an event
};

}  // namespace winops::sway
