// Test-side support on Windows: the windows of fensterlot-win32-windows, another process, and its report of them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "win32_child_process.h"

namespace fensterlot::testing {

// One window as the helper reports it, by its own calls.
struct ReportedWindow {
    std::int32_t handle = 0;
    std::int32_t parent = 0;  // GetAncestor(GA_PARENT)
    std::string className;
    int left = 0, top = 0, right = 0, bottom = 0;  // GetWindowRect
    std::string text;                              // UTF-8
    // As the helper's own calls give them (GetWindowLong, GetClassLongPtr, GetClientRect mapped to
    // the screen, EnumPropsEx, GetScrollInfo, GetMenuItemCount).
    std::uint32_t style = 0, exStyle = 0, classStyle = 0;
    std::int64_t id = 0;  // GWLP_ID
    std::uint32_t thread = 0;
    int clientLeft = 0, clientTop = 0, clientRight = 0, clientBottom = 0;
    std::map<std::string, std::uint64_t> properties;  // by name, or "#ATOM" where set by atom
    struct ScrollBar {
        int min = 0, max = 0, page = 0, pos = 0;
    };
    std::map<std::string, ScrollBar> scrollBars;  // "horz", "vert"
    int menuItems = -1;                           // -1: no menu
};

// Runs fensterlot-win32-windows (beside the test program) with `arguments` and holds its windows:
// the constructor returns once the helper has said "ready" (throws std::runtime_error if it never
// does); the destructor ends the helper and waits for it.
class Win32TestWindows {
public:
    explicit Win32TestWindows(const std::vector<std::wstring>& arguments = {});

    // The window reported as `name` ("top", "child", "label", "cover", "owned", "hung", "props",
    // "button"); throws
    // std::out_of_range if none was.
    const ReportedWindow& Window(const std::string& name) const { return windows_.at(name); }
    std::int32_t Id(const std::string& name) const { return Window(name).handle; }
    bool Has(const std::string& name) const { return windows_.count(name) != 0; }
    DWORD Pid() const { return pid_; }
    // The helper's program file as it reports it.
    const std::string& Path() const { return path_; }
    // The helper's next line after its report (with --clicks, the buttons that reached it); false
    // after `milliseconds` without one.
    bool ReadLine(std::string& line, DWORD milliseconds = 20000) { return child_ && child_->ReadLine(line, milliseconds); }

    // Ends the helper now and waits for it.
    void Stop() { child_.reset(); }

private:
    std::unique_ptr<Win32ChildProcess> child_;
    std::map<std::string, ReportedWindow> windows_;
    DWORD pid_ = 0;
    std::string path_;
};

}  // namespace fensterlot::testing
