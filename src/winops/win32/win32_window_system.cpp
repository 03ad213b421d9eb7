// The Win32 window system: each operation answered by the query of its concern, and the Win32 backend opened.
#include "winops/win32/win32_window_system.h"

#include "winops/text_cut.h"
#include "winops/win32/win32_handles.h"
#include "winops/win32/win32_open.h"
#include "winops/win32/win32_queries.h"
#include "winops/win32/win32_window_props.h"

namespace winops::win32 {

std::unique_ptr<WindowSystem> OpenWin32WindowSystem(InputSource* input, std::function<void()> changesArrived) {
    return std::make_unique<Win32WindowSystem>(input, std::move(changesArrived));
}

Win32WindowSystem::~Win32WindowSystem() {
    // The member, not the Windows function: a capture taken through the input source is given back
    // through it.
    if (captured_ != 0) ReleaseCapture();
}

std::uint32_t Win32WindowSystem::GetMessagePos() {
    if (input_) {
        if (const auto pos = input_->MessagePos()) return *pos;
    }
    // The `::` matters here: the bare name is this method, which would call itself without end.
    return static_cast<std::uint32_t>(::GetMessagePos());
}

Hwnd Win32WindowSystem::WindowFromPoint(std::uint32_t point) { return QueryWindowAt(point); }

Hwnd Win32WindowSystem::SetCapture(Hwnd hwnd) {
    Hwnd previous = 0;
    if (input_) {
        previous = captured_;
        if (input_->Capture(hwnd)) captured_ = hwnd;
    } else {
        previous = ToHwnd(::SetCapture(ToHWND(hwnd)));
        if (::GetCapture() == ToHWND(hwnd)) captured_ = hwnd;
    }
    if (captured_ != 0 && !hooks_) Follow(0);
    return previous;
}

void Win32WindowSystem::ReleaseCapture() {
    if (input_) {
        input_->Release();
    } else {
        ::ReleaseCapture();
    }
    captured_ = 0;
    hooks_.reset();
    seen_ = {};
}

bool Win32WindowSystem::Watch(Hwnd top) {
    if (top != 0 && !IsWindow(ToHWND(top))) return false;
    return Follow(top);
}

bool Win32WindowSystem::Follow(Hwnd top) {
    hooks_.reset();
    auto hooks = std::make_unique<WindowEventHooks>(changesArrived_, kCheckMs);
    if (!hooks->Installed()) return false;
    hooks_ = std::move(hooks);
    followed_ = top;
    // What is there now is the start: only what changes after is told.
    seen_ = DesktopSnapshot::Take(top);
    hooks_->TakeDirty();
    return true;
}

std::vector<WindowChange> Win32WindowSystem::TakeChanges() {
    if (!hooks_ || !hooks_->TakeDirty()) return {};
    DesktopSnapshot now = DesktopSnapshot::Take(followed_);
    std::vector<WindowChange> changes = now.ChangesSince(seen_);
    seen_ = std::move(now);
    return changes;
}

std::uint32_t Win32WindowSystem::GetCursorPos() {
    POINT point{};
    if (!::GetCursorPos(&point)) return GetMessagePos();
    return MakePointValue(point.x, point.y);
}

std::optional<WindowProps> Win32WindowSystem::GetWindowProps(Hwnd hwnd) { return QueryWindowProps(hwnd); }

Hwnd Win32WindowSystem::GetParent(Hwnd hwnd) { return QueryParent(hwnd); }

Hwnd Win32WindowSystem::GetOwner(Hwnd hwnd) { return QueryOwner(hwnd); }

std::vector<Hwnd> Win32WindowSystem::GetChildWindows(Hwnd hwnd) { return QueryChildrenTopFirst(hwnd); }

Hwnd Win32WindowSystem::GetParentOrOwner(Hwnd hwnd) { return QueryParentOrOwner(hwnd); }

int Win32WindowSystem::GetClassName(Hwnd hwnd, std::string& buffer, int size) {
    return CopyToQueryBuffer(QueryClassName(hwnd), buffer, size);
}

int Win32WindowSystem::GetWindowText(Hwnd hwnd, std::string& buffer, int size) {
    // A size of 80 asks for at most 79 characters, read through 159 UTF-16 units; a size of 1 or
    // less sends the window no message.
    return CopyToQueryBuffer(QueryWindowText(hwnd, size - 1), buffer, size);
}

bool Win32WindowSystem::GetWindowRect(Hwnd hwnd, Rect& rect) { return QueryOuterRect(hwnd, rect); }

bool Win32WindowSystem::GetWindowAttributes(Hwnd hwnd, WindowAttributes& attributes) {
    return QueryWindowAttributes(hwnd, attributes);
}

Htask Win32WindowSystem::GetWindowTask(Hwnd hwnd) { return QueryWindowTask(hwnd); }

// Both lookups go through the one processes_, which remembers the task found here for the
// ModuleFindName that follows.
bool Win32WindowSystem::TaskFindHandle(TaskEntry& entry, Htask task) { return processes_.TaskFindHandle(entry, task); }

bool Win32WindowSystem::ModuleFindName(ModuleEntry& entry, const std::string& module) {
    return processes_.ModuleFindName(entry, module);
}

}  // namespace winops::win32
