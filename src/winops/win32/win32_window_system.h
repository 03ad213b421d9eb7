// The window-system operations on Win32: the queries, the capture and the outline.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "winops/input_source.h"
#include "winops/win32/win32_desktop_snapshot.h"
#include "winops/win32/win32_frame.h"
#include "winops/win32/win32_process.h"
#include "winops/win32/win32_window_events.h"
#include "winops/window_system.h"

namespace winops::win32 {

// Answers each query from Windows when it is called: Windows' queries are local and cheap, and
// none of them waits on another program's thread. The pointer position and the capture come
// from the toolkit's InputSource when there is one (the forms' capture sees every move on the
// screen), else from Windows' own GetMessagePos and SetCapture for this thread.
//
// Following: from a capture that succeeds until ReleaseCapture, and from Watch on, WinEvent hooks
// and a check at a low rate (WindowEventHooks) tell when to look again; TakeChanges then compares
// a new snapshot of the window tree (DesktopSnapshot) with the one before, so that a change is
// told once however it was heard, and one that no event told (Wine tells few) all the same.
// `changesArrived` is called on this thread's message loop whenever changes may wait to be taken.
// The thread must pump messages meanwhile; EventDescriptor stays -1.
class Win32WindowSystem final : public WindowSystem {
public:
    explicit Win32WindowSystem(InputSource* input = nullptr, std::function<void()> changesArrived = {})
        : input_(input), changesArrived_(std::move(changesArrived)) {}
    Win32WindowSystem(const Win32WindowSystem&) = delete;
    Win32WindowSystem& operator=(const Win32WindowSystem&) = delete;
    ~Win32WindowSystem() override;

    std::uint32_t GetMessagePos() override;
    Hwnd WindowFromPoint(std::uint32_t point) override;
    Hwnd SetCapture(Hwnd hwnd) override;
    void ReleaseCapture() override;

    Hwnd GetParent(Hwnd hwnd) override;
    Hwnd GetOwner(Hwnd hwnd) override;
    std::vector<Hwnd> GetChildWindows(Hwnd hwnd) override;
    Hwnd GetParentOrOwner(Hwnd hwnd) override;

    int GetClassName(Hwnd hwnd, std::string& buffer, int size) override;
    int GetWindowText(Hwnd hwnd, std::string& buffer, int size) override;
    bool GetWindowRect(Hwnd hwnd, Rect& rect) override;
    bool GetWindowAttributes(Hwnd hwnd, WindowAttributes& attributes) override;

    Htask GetWindowTask(Hwnd hwnd) override;
    bool TaskFindHandle(TaskEntry& entry, Htask task) override;
    bool ModuleFindName(ModuleEntry& entry, const std::string& module) override;

    Hdc GetWindowDC(Hwnd hwnd) override { return frame_.GetWindowDC(hwnd); }
    int ReleaseDC(Hwnd hwnd, Hdc dc) override { return frame_.ReleaseDC(hwnd, dc); }
    int SetROP2(Hdc dc, int mode) override { return frame_.SetROP2(dc, mode); }
    Hpen CreatePen(int style, int width, std::uint32_t colour) override { return frame_.CreatePen(style, width, colour); }
    Hgdiobj GetStockObject(int object) override { return frame_.GetStockObject(object); }
    Hgdiobj SelectObject(Hdc dc, Hgdiobj object) override { return frame_.SelectObject(dc, object); }
    bool Rectangle(Hdc dc, int left, int top, int right, int bottom) override {
        return frame_.Rectangle(dc, left, top, right, bottom);
    }
    bool DeleteObject(Hgdiobj object) override { return frame_.DeleteObject(object); }

    // File names ignore case on Windows: the program path is shown in lower case.
    bool FileNamesIgnoreCase() const override { return true; }

    bool Watch(Hwnd top) override;
    std::vector<WindowChange> TakeChanges() override;
    bool OutlineOutdated(Hwnd hwnd) override { return frame_.OutlineOutdated(hwnd); }
    // Windows' own cursor position: under Wine it is read from the X server when asked, so it is
    // right even where no pointer event reaches any program (over a hung window).
    std::uint32_t GetCursorPos() override;
    std::optional<WindowProps> GetWindowProps(Hwnd hwnd) override;

    // How often the desktop is looked at again while it is followed, for what no event tells.
    static constexpr UINT kCheckMs = 200;

private:
    // Begins following `top`'s subtree (0: the whole desktop); false where the hooks cannot be set.
    bool Follow(Hwnd top);

    std::unique_ptr<WindowEventHooks> hooks_;  // while following
    Hwnd followed_ = 0;
    DesktopSnapshot seen_;                     // the tree as last taken

    InputSource* input_;
    std::function<void()> changesArrived_;
    Win32FrameDrawing frame_;
    Win32ProcessLookup processes_;
    Hwnd captured_ = 0;  // the window this object gave the capture, until it ends it
};

}  // namespace winops::win32
