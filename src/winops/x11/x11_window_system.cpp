// The window-system operations on X11: the queries, the capture and the outline, over one XCB connection.
#include "winops/x11/x11_window_system.h"

#include <memory>
#include <utility>

#include "winops/text_cut.h"
#include "winops/x11/x11_connection_lost.h"
#include "winops/x11/x11_open.h"
#include "winops/x11/x11_queries.h"
#include "winops/x11/x11_window_attributes.h"

namespace winops::x11 {

X11WindowSystem::X11WindowSystem(std::unique_ptr<X11Connection> connection, InputSource* input)
    : x_(std::move(connection)), input_(input), frame_(*x_) {}

X11WindowSystem::~X11WindowSystem() {
    if (captured_ != 0) ReleaseCapture();
}

std::uint32_t X11WindowSystem::GetMessagePos() {
    ahead_.reset();
    if (input_) {
        if (auto pos = input_->MessagePos()) return *pos;
    }
    return QueryPointer(*x_).value_or(0);
}

Hwnd X11WindowSystem::WindowFromPoint(std::uint32_t point) {
    ahead_.reset();
    // The pointer mostly stays over the window found last: its path is tried first. What a change
    // to the window found will ask of it goes with each step of the descent.
    std::vector<Hwnd> guess;
    if (pointWindow_ != 0 && !pointPath_.empty()) {
        guess.assign(pointPath_.begin() + 1, pointPath_.end());
        guess.push_back(pointWindow_);
    }
    std::vector<X11AskedAhead::Request> requests;
    const std::vector<Hwnd> outlined = frame_.Outlined();
    pointWindow_ = QueryWindowAt(*x_, PointX(point), PointY(point), pointPath_, guess,
                                 [&](Hwnd reached, const std::vector<Hwnd>& path) {
                                     requests.push_back(X11AskedAhead::Ask(*x_, reached, path, outlined));
                                 });
    for (X11AskedAhead::Request& request : requests)
        if (request.hwnd == pointWindow_) ahead_ = X11AskedAhead::Take(std::move(request));
    return pointWindow_;
}

Hwnd X11WindowSystem::ClientWindowFromPoint(std::uint32_t point) {
    const Hwnd found = WindowFromPoint(point);
    if (found == 0 || found == static_cast<Hwnd>(x_->root())) return found;
    const Hwnd topLevel = pointPath_.size() >= 2 ? pointPath_[1] : found;
    if (topLevel != clientTopLevel_) {
        client_ = QueryClientWindow(*x_, pointPath_, found);
        clientTopLevel_ = topLevel;
    }
    return client_;
}

Hwnd X11WindowSystem::SetCapture(Hwnd hwnd) {
    const Hwnd previous = captured_;
    const bool captured = input_ ? input_->Capture(hwnd) : GrabPointer(*x_, hwnd);
    if (captured) captured_ = hwnd;
    return previous;
}

void X11WindowSystem::ReleaseCapture() {
    if (input_) {
        input_->Release();
    } else {
        UngrabPointer(*x_);
    }
    captured_ = 0;
    clientTopLevel_ = client_ = 0;
}

Hwnd X11WindowSystem::GetParent(Hwnd hwnd) {
    if (prefetch_) {
        if (auto parent = prefetch_->Parent(hwnd)) return *parent;
    }
    return QueryParent(*x_, hwnd);
}

Hwnd X11WindowSystem::GetWindow(Hwnd hwnd, int relation) {
    if (relation == GW_CHILD) {
        const std::vector<Hwnd> children = GetChildWindows(hwnd);
        return children.empty() ? 0 : children.front();
    }
    if (relation == GW_HWNDNEXT) return GetNextWindow(hwnd, relation);
    if (relation == GW_OWNER) return QueryOwner(*x_, hwnd);
    return 0;
}

Hwnd X11WindowSystem::GetNextWindow(Hwnd hwnd, int relation) {
    if (relation != GW_HWNDNEXT) return 0;
    return QueryNextSibling(*x_, hwnd);
}

std::vector<Hwnd> X11WindowSystem::GetChildWindows(Hwnd hwnd) {
    if (prefetch_) {
        if (std::optional<std::vector<Hwnd>> children = prefetch_->Children(hwnd)) return std::move(*children);
    }
    return QueryChildrenTopFirst(*x_, hwnd);
}

int X11WindowSystem::GetClassName(Hwnd hwnd, std::string& buffer, int size) {
    if (prefetch_) {
        if (const auto name = prefetch_->ClassName(hwnd)) return CopyToQueryBuffer(*name, buffer, size);
    }
    return CopyToQueryBuffer(QueryClassName(*x_, hwnd), buffer, size);
}

int X11WindowSystem::GetWindowText(Hwnd hwnd, std::string& buffer, int size) {
    if (prefetch_) {
        if (const auto text = prefetch_->WindowText(hwnd)) return CopyToQueryBuffer(*text, buffer, size);
    }
    return CopyToQueryBuffer(QueryWindowText(*x_, hwnd), buffer, size);
}

bool X11WindowSystem::GetWindowRect(Hwnd hwnd, Rect& rect) {
    if (ahead_ && hwnd > 0) {
        if (const auto outer = ahead_->OuterRect(hwnd)) {
            rect = *outer;
            return rect.right > rect.left && rect.bottom > rect.top;
        }
    }
    return QueryOuterRect(*x_, hwnd, rect);
}

bool X11WindowSystem::GetWindowAttributes(Hwnd hwnd, WindowAttributes& attributes) {
    if (prefetch_) {
        if (const auto known = prefetch_->Attributes(hwnd, attributes)) return *known;
    }
    return QueryWindowAttributes(*x_, hwnd, attributes);
}

Htask X11WindowSystem::GetWindowTask(Hwnd hwnd) {
    if (prefetch_) {
        if (auto task = prefetch_->Task(hwnd)) return *task;
    }
    return QueryWindowTask(*x_, hwnd);
}

bool X11WindowSystem::TaskFindHandle(TaskEntry& entry, Htask task) { return processes_.TaskFindHandle(entry, task); }

bool X11WindowSystem::ModuleFindName(ModuleEntry& entry, const std::string& module) {
    return processes_.ModuleFindName(entry, module);
}

Hdc X11WindowSystem::GetWindowDC(Hwnd hwnd) {
    // The window found at a point comes with the path to it: its region costs fewer round trips.
    std::optional<SurveyAhead> survey;
    if (ahead_ && hwnd == ahead_->Window()) {
        survey = ahead_->TakeSurvey(hwnd);
        ahead_.reset();
    }
    return frame_.GetWindowDC(hwnd, hwnd != 0 && hwnd == pointWindow_ ? &pointPath_ : nullptr,
                              survey ? &*survey : nullptr);
}
int X11WindowSystem::ReleaseDC(Hwnd hwnd, Hdc dc) { return frame_.ReleaseDC(hwnd, dc); }
int X11WindowSystem::SetROP2(Hdc dc, int mode) { return frame_.SetROP2(dc, mode); }
Hpen X11WindowSystem::CreatePen(int style, int width, std::uint32_t colour) {
    return frame_.CreatePen(style, width, colour);
}
Hgdiobj X11WindowSystem::GetStockObject(int object) { return frame_.GetStockObject(object); }
Hgdiobj X11WindowSystem::SelectObject(Hdc dc, Hgdiobj object) { return frame_.SelectObject(dc, object); }
bool X11WindowSystem::Rectangle(Hdc dc, int left, int top, int right, int bottom) {
    return frame_.Rectangle(dc, left, top, right, bottom);
}
bool X11WindowSystem::DeleteObject(Hgdiobj object) { return frame_.DeleteObject(object); }

void X11WindowSystem::BeginPrefetch(Hwnd hwnd, Prefetch what) {
    if (what == Prefetch::Details && ahead_) {
        if (auto details = ahead_->TakeDetails(hwnd)) {
            prefetch_ = std::move(*details);
            return;
        }
    }
    prefetch_ = what == Prefetch::Details ? X11Prefetch::Details(*x_, hwnd) : X11Prefetch::Subtree(*x_, hwnd);
}

void X11WindowSystem::EndPrefetch() { prefetch_.reset(); }

std::unique_ptr<WindowSystem> OpenX11WindowSystem(InputSource* input) {
    auto connection = X11Connection::Open();
    if (!connection) return nullptr;
    return std::make_unique<X11WindowSystem>(std::move(connection), input);
}

bool ConnectionBroken(const WindowSystem& ws) {
    const auto* x11 = dynamic_cast<const X11WindowSystem*>(&ws);
    return x11 != nullptr && x11->connection().Broken();
}

bool ConnectionHolds(WindowSystem& ws) {
    auto* x11 = dynamic_cast<X11WindowSystem*>(&ws);
    if (x11 == nullptr) return true;
    x11->connection().Sync();
    return !x11->connection().Broken();
}

int ConnectionFileDescriptor(const WindowSystem& ws) {
    const auto* x11 = dynamic_cast<const X11WindowSystem*>(&ws);
    return x11 != nullptr ? x11->connection().FileDescriptor() : -1;
}

}  // namespace winops::x11
