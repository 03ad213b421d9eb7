// The window-system operations on X11: the queries, the capture and the outline, over one XCB connection.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "winops/input_source.h"
#include "winops/process_lookup.h"
#include "winops/window_system.h"
#include "winops/x11/x11_asked_ahead.h"
#include "winops/x11/x11_connection.h"
#include "winops/x11/x11_frame.h"
#include "winops/x11/x11_mirror.h"
#include "winops/x11/x11_prefetch.h"

namespace winops::x11 {

// Answers each operation from the server (or /proc) when it is called; within a prefetch, from
// the answers asked for ahead. While the capture holds, and while it watches, from its mirror of
// the window tree (x11_mirror.h), kept current by the server's events, with no round trip. The
// pointer position and the capture come from the toolkit's InputSource when there is one (its
// connection receives the pointer events), else from this backend's own connection.
class X11WindowSystem final : public WindowSystem {
public:
    explicit X11WindowSystem(std::unique_ptr<X11Connection> connection, InputSource* input = nullptr);
    X11WindowSystem(const X11WindowSystem&) = delete;
    X11WindowSystem& operator=(const X11WindowSystem&) = delete;
    ~X11WindowSystem() override;

    std::uint32_t GetMessagePos() override;
    std::uint32_t GetCursorPos() override;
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
    bool TaskFindHandle(TaskEntry& entry, Htask task) override;
    bool ModuleFindName(ModuleEntry& entry, const std::string& module) override;

    Hdc GetWindowDC(Hwnd hwnd) override;
    int ReleaseDC(Hwnd hwnd, Hdc dc) override;
    int SetROP2(Hdc dc, int mode) override;
    Hpen CreatePen(int style, int width, std::uint32_t colour) override;
    Hgdiobj GetStockObject(int object) override;
    Hgdiobj SelectObject(Hdc dc, Hgdiobj object) override;
    bool Rectangle(Hdc dc, int left, int top, int right, int bottom) override;
    bool DeleteObject(Hgdiobj object) override;

    bool FileNamesIgnoreCase() const override { return false; }

    void BeginPrefetch(Hwnd hwnd, Prefetch what) override;
    bool ChildListsFormATree() const override;
    bool IsClientWindow(Hwnd hwnd) override;
    void EndPrefetch() override;

    bool Watch(Hwnd top) override;
    int EventDescriptor() const override { return x_->FileDescriptor(); }
    std::vector<WindowChange> TakeChanges() override;
    bool OutlineOutdated(Hwnd hwnd) override { return frame_.OutlineOutdated(hwnd); }
    std::optional<WindowProps> GetWindowProps(Hwnd hwnd) override;

    // The connection, for the programs' watch on it (x11_connection_lost.h).
    X11Connection& connection() const { return *x_; }

private:
    // Builds the mirror of `top`'s subtree and answers from it from now on.
    void Follow(Hwnd top, X11Mirror::Properties properties);
    void StopFollowing();
    // Hands the outline the mirror of the whole screen, where there is one and it has not yet.
    void OutlineFromMirror();
    // Whether the window is one of this connection's own (the outline's windows).
    bool Ours(Hwnd hwnd) const;
    // The mirror, where it knows the whole screen and so answers every query; else null.
    const X11Mirror* Mirrored() const;

    std::unique_ptr<X11Connection> x_;
    InputSource* input_;
    X11FrameDrawing frame_;
    std::optional<X11Prefetch> prefetch_;
    Hwnd captured_ = 0;
    // The window WindowFromPoint found last, and the windows its descent passed, the root first.
    Hwnd pointWindow_ = 0;
    std::vector<Hwnd> pointPath_;
    // What the descent asked ahead of the window it found: it serves the questions about that
    // window until its context is obtained or the pointer is asked again.
    std::optional<X11AskedAhead> ahead_;
    // The client window ClientWindowFromPoint found last, and the top-level window it lies in:
    // while the pointer stays within that top-level, the client is not looked for again. It is
    // forgotten when the capture ends.
    Hwnd clientTopLevel_ = 0;
    Hwnd client_ = 0;
    ProcessLookup processes_;
    std::unique_ptr<X11Mirror> mirror_;
    bool watching_ = false;  // the mirror serves Watch, which tells every property's value
    bool frameMirrored_ = false;  // the outline follows the mirror
};

}  // namespace winops::x11
