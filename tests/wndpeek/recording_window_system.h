// A window system that passes every call on to another one and keeps the calls in order.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "winops/window_system.h"

namespace wndpeek::test {

// One entry for each logged call. The hwnd stays 0 for operations that take no window, so a 0
// alone does not tell whether window 0 was asked about or none at all.
struct Call {
    std::string operation;
    winops::Hwnd hwnd = 0;  // the window asked about, where the operation takes one
};

// Most overrides log their name first and then hand the same arguments to the inner system,
// returning its answer unchanged. Calls the inner system makes on itself are not recorded, because
// it knows nothing of this wrapper. Only a reference to it is held, so it must outlive this
// object.
class RecordingWindowSystem : public winops::WindowSystem {
public:
    explicit RecordingWindowSystem(winops::WindowSystem& inner) : inner_(inner) {}

    // Grows in call order and is not cleared here, so a test can index into it, as in calls[3], to
    // check the window of a particular step.
    std::vector<Call> calls;
    // Runs at each Rectangle call, before it is passed on.
    std::function<void()> onRectangle;
    // What FileNamesIgnoreCase answers; the inner system's answer when unset.
    std::optional<bool> ignoreCase;

    // Drops the windows and keeps the names, so a whole sequence can be compared with a list of
    // expected names in one assertion.
    std::vector<std::string> Operations() const {
        std::vector<std::string> names;
        for (const Call& call : calls) names.push_back(call.operation);
        return names;
    }

    // The comma operator runs Log first and yields the value of the right-hand call. The override
    // therefore logs before the inner system acts and still returns the inner answer.
    std::uint32_t GetMessagePos() override { return Log("GetMessagePos"), inner_.GetMessagePos(); }
    winops::Hwnd WindowFromPoint(std::uint32_t point) override {
        return Log("WindowFromPoint"), inner_.WindowFromPoint(point);
    }
    winops::Hwnd ClientWindowFromPoint(std::uint32_t point) override {
        return Log("ClientWindowFromPoint"), inner_.ClientWindowFromPoint(point);
    }
    winops::Hwnd SetCapture(winops::Hwnd hwnd) override {
        return Log("SetCapture", hwnd), inner_.SetCapture(hwnd);
    }
    void ReleaseCapture() override { Log("ReleaseCapture"), inner_.ReleaseCapture(); }
    winops::Hwnd GetParent(winops::Hwnd hwnd) override {
        return Log("GetParent", hwnd), inner_.GetParent(hwnd);
    }
    winops::Hwnd GetOwner(winops::Hwnd hwnd) override { return Log("GetOwner", hwnd), inner_.GetOwner(hwnd); }
    std::vector<winops::Hwnd> GetChildWindows(winops::Hwnd hwnd) override {
        return Log("GetChildWindows", hwnd), inner_.GetChildWindows(hwnd);
    }
    // Leaves one entry, even if the inner system looks up both parent and owner to answer it.
    winops::Hwnd GetParentOrOwner(winops::Hwnd hwnd) override {
        return Log("GetParentOrOwner", hwnd), inner_.GetParentOrOwner(hwnd);
    }
    int GetClassName(winops::Hwnd hwnd, std::string& buffer, int size) override {
        return Log("GetClassName", hwnd), inner_.GetClassName(hwnd, buffer, size);
    }
    int GetWindowText(winops::Hwnd hwnd, std::string& buffer, int size) override {
        return Log("GetWindowText", hwnd), inner_.GetWindowText(hwnd, buffer, size);
    }
    bool GetWindowRect(winops::Hwnd hwnd, winops::Rect& rect) override {
        return Log("GetWindowRect", hwnd), inner_.GetWindowRect(hwnd, rect);
    }
    winops::Htask GetWindowTask(winops::Hwnd hwnd) override {
        return Log("GetWindowTask", hwnd), inner_.GetWindowTask(hwnd);
    }
    // The task number goes into the hwnd field of the entry, since there is no separate field for
    // it. Tests read calls[n].hwnd as the task for this operation.
    bool TaskFindHandle(winops::TaskEntry& entry, winops::Htask task) override {
        return Log("TaskFindHandle", task), inner_.TaskFindHandle(entry, task);
    }
    bool ModuleFindName(winops::ModuleEntry& entry, const std::string& module) override {
        return Log("ModuleFindName"), inner_.ModuleFindName(entry, module);
    }
    winops::Hdc GetWindowDC(winops::Hwnd hwnd) override {
        return Log("GetWindowDC", hwnd), inner_.GetWindowDC(hwnd);
    }
    // Only the window is kept; the device context is passed on but does not appear in the entry.
    int ReleaseDC(winops::Hwnd hwnd, winops::Hdc dc) override {
        return Log("ReleaseDC", hwnd), inner_.ReleaseDC(hwnd, dc);
    }
    int SetROP2(winops::Hdc dc, int mode) override { return Log("SetROP2"), inner_.SetROP2(dc, mode); }
    winops::Hpen CreatePen(int style, int width, std::uint32_t colour) override {
        return Log("CreatePen"), inner_.CreatePen(style, width, colour);
    }
    winops::Hgdiobj GetStockObject(int object) override {
        return Log("GetStockObject"), inner_.GetStockObject(object);
    }
    winops::Hgdiobj SelectObject(winops::Hdc dc, winops::Hgdiobj object) override {
        return Log("SelectObject"), inner_.SelectObject(dc, object);
    }
    // The hook runs between logging and drawing: it finds this Rectangle already last in calls,
    // while the inner system has not drawn it yet. An unset hook is skipped, as calling an empty
    // std::function would throw.
    bool Rectangle(winops::Hdc dc, int left, int top, int right, int bottom) override {
        Log("Rectangle");
        if (onRectangle) onRectangle();
        return inner_.Rectangle(dc, left, top, right, bottom);
    }
    bool DeleteObject(winops::Hgdiobj object) override {
        return Log("DeleteObject"), inner_.DeleteObject(object);
    }
    void BeginPrefetch(winops::Hwnd hwnd, Prefetch what) override {
        Log("BeginPrefetch", hwnd), inner_.BeginPrefetch(hwnd, what);
    }
    void EndPrefetch() override { Log("EndPrefetch"), inner_.EndPrefetch(); }
    std::uint32_t GetCursorPos() override { return Log("GetCursorPos"), inner_.GetCursorPos(); }
    bool OutlineOutdated(winops::Hwnd hwnd) override {
        return Log("OutlineOutdated", hwnd), inner_.OutlineOutdated(hwnd);
    }
    // The one override that leaves no entry: it is const and Log changes calls. Lists of expected
    // operations must leave it out. The inner system is asked even when ignoreCase is set, because
    // the argument of value_or is evaluated first.
    bool FileNamesIgnoreCase() const override {
        return ignoreCase.value_or(inner_.FileNamesIgnoreCase());
    }

private:
    void Log(std::string operation, winops::Hwnd hwnd = 0) { calls.push_back({std::move(operation), hwnd}); }

    winops::WindowSystem& inner_;
};

}  // namespace wndpeek::test
