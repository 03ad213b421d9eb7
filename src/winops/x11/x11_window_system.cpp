// The window-system operations on X11: the queries, the capture and the outline, over one XCB connection.
#include "winops/x11/x11_window_system.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "winops/text_cut.h"
#include "winops/x11/x11_connection_lost.h"
#include "winops/x11/x11_open.h"
#include "winops/x11/x11_property_value.h"
#include "winops/x11/x11_queries.h"
#include "winops/x11/x11_window_attributes.h"

namespace winops::x11 {
namespace {

// An event of the core protocol or of an extension other than the generic one: 32 bytes and the
// sequence number xcb adds, in storage of the kind xcb gives events in.
xcb_generic_event_t* CopyOfEvent(const xcb_generic_event_t& event) {
    auto* copy = static_cast<xcb_generic_event_t*>(std::malloc(sizeof event));
    if (copy) std::memcpy(copy, &event, sizeof event);
    return copy;
}

}  // namespace

// Answers window-system calls from the cheapest source at hand: answers already asked for, else a
// fresh query on the connection. WindowFromPoint sets the state that later calls lean on: the
// window found, the path to it and the answers asked ahead, which GetWindowRect, BeginPrefetch and
// GetWindowDC then use. Between BeginPrefetch and EndPrefetch several queries try the prefetch
// first. Drawing goes to frame_, which works on the connection x_ owns, so x_ must stay declared
// before it: built first, destroyed last.
X11WindowSystem::X11WindowSystem(std::unique_ptr<X11Connection> connection, InputSource* input)
    : x_(std::move(connection)), input_(input), frame_(*x_) {}

X11WindowSystem::~X11WindowSystem() {
    if (captured_ != 0) ReleaseCapture();
    StopFollowing();
}

std::uint32_t X11WindowSystem::GetMessagePos() {
    ahead_.reset();
    if (input_) {
        // An input source may have no position to give; then the server is asked, and 0 stands for
        // no answer there either.
        if (auto pos = input_->MessagePos()) return *pos;
    }
    return QueryPointer(*x_).value_or(0);
}

std::uint32_t X11WindowSystem::GetCursorPos() {
    ahead_.reset();
    if (input_) {
        if (auto pos = input_->LastPointerPos()) return *pos;
    }
    return QueryPointer(*x_).value_or(0);
}

const X11Mirror* X11WindowSystem::Mirrored() const {
    return mirror_ && mirror_->Top() == static_cast<Hwnd>(x_->root()) ? mirror_.get() : nullptr;
}

bool X11WindowSystem::Ours(Hwnd hwnd) const {
    const xcb_setup_t* setup = xcb_get_setup(x_->get());
    return (static_cast<std::uint32_t>(hwnd) & ~setup->resource_id_mask) == setup->resource_id_base;
}

void X11WindowSystem::Follow(Hwnd top, X11Mirror::Properties properties) {
    mirror_ = X11Mirror::Build(*x_, top, properties);
    ahead_.reset();
}

void X11WindowSystem::OutlineFromMirror() {
    if (frameMirrored_ || !Mirrored()) return;
    frame_.UseMirror(mirror_.get(), [this](Hwnd hwnd) { return Ours(hwnd); });
    frameMirrored_ = true;
}

void X11WindowSystem::StopFollowing() {
    frame_.UseMirror(nullptr, nullptr);
    frameMirrored_ = false;
    mirror_.reset();
    watching_ = false;
}

bool X11WindowSystem::Watch(Hwnd top) {
    StopFollowing();
    // The outline is not told of the mirror until it is wanted: a watch alone asks nothing of the
    // compositing manager.
    Follow(top == 0 ? static_cast<Hwnd>(x_->root()) : top, X11Mirror::Properties::kAll);
    watching_ = mirror_ != nullptr;
    return watching_;
}

std::vector<WindowChange> X11WindowSystem::TakeChanges() {
    std::vector<WindowChange> changes;
    const auto other = [this](const xcb_generic_event_t& event) {
        if (!frame_.CompositorEvent(event)) x_->KeepEvent(CopyOfEvent(event));
    };
    if (!mirror_) {
        // Nothing followed: what arrives is the compositing manager's news, or the sign of a
        // hang-up, which the connection then reports.
        while (xcb_generic_event_t* event = xcb_poll_for_event(x_->get())) {
            other(*event);
            std::free(event);
        }
        return changes;
    }
    for (X11Mirror::Change& taken : mirror_->TakeIn(other)) {
        // The outline's own windows come and go with it: no change of the desktop.
        if (Ours(taken.change.window)) continue;
        if (watching_ && taken.change.kind == WindowChange::Kind::PropertyChanged)
            DescribeProperty(*x_, taken.change.window, taken.atom, taken.change);
        changes.push_back(std::move(taken.change));
    }
    return changes;
}

Hwnd X11WindowSystem::WindowFromPoint(std::uint32_t point) {
    ahead_.reset();
    if (const X11Mirror* mirror = Mirrored()) {
        pointWindow_ = mirror->WindowAt(PointX(point), PointY(point), pointPath_, [this](Hwnd w) { return Ours(w); });
        return pointWindow_;
    }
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
    // With the mirror the question costs nothing, and a window manager's change is seen at once.
    if (const X11Mirror* mirror = Mirrored()) return MirrorClientWindow(*mirror, pointPath_, found);
    if (topLevel != clientTopLevel_) {
        client_ = QueryClientWindow(*x_, pointPath_, found);
        clientTopLevel_ = topLevel;
    }
    return client_;
}

Hwnd X11WindowSystem::SetCapture(Hwnd hwnd) {
    const Hwnd previous = captured_;
    const bool captured = input_ ? input_->Capture(hwnd) : GrabPointer(*x_, hwnd);
    if (captured) {
        captured_ = hwnd;
        // Inspection has begun: from here on the desktop is followed, not asked.
        if (!mirror_) Follow(static_cast<Hwnd>(x_->root()), X11Mirror::Properties::kKept);
        OutlineFromMirror();
    }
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
    if (!watching_) StopFollowing();
}

Hwnd X11WindowSystem::GetParent(Hwnd hwnd) {
    if (const X11Mirror* mirror = Mirrored()) return mirror->Parent(hwnd);
    if (prefetch_) {
        if (auto parent = prefetch_->Parent(hwnd)) return *parent;
    }
    return QueryParent(*x_, hwnd);
}

Hwnd X11WindowSystem::GetOwner(Hwnd hwnd) {
    if (prefetch_) {
        if (const auto owner = prefetch_->Owner(hwnd)) return *owner;
    }
    return QueryOwner(*x_, hwnd);
}

std::vector<Hwnd> X11WindowSystem::GetChildWindows(Hwnd hwnd) {
    if (const X11Mirror* mirror = Mirrored()) return mirror->ChildrenTopFirst(hwnd);
    if (prefetch_) {
        if (std::optional<std::vector<Hwnd>> children = prefetch_->Children(hwnd)) return std::move(*children);
    }
    return QueryChildrenTopFirst(*x_, hwnd);
}

int X11WindowSystem::GetClassName(Hwnd hwnd, std::string& buffer, int size) {
    if (const X11Mirror* mirror = Mirrored()) return CopyToQueryBuffer(mirror->ClassName(hwnd), buffer, size);
    if (prefetch_) {
        if (const auto name = prefetch_->ClassName(hwnd)) return CopyToQueryBuffer(*name, buffer, size);
    }
    return CopyToQueryBuffer(QueryClassName(*x_, hwnd), buffer, size);
}

int X11WindowSystem::GetWindowText(Hwnd hwnd, std::string& buffer, int size) {
    if (const X11Mirror* mirror = Mirrored()) return CopyToQueryBuffer(mirror->Text(hwnd), buffer, size);
    if (prefetch_) {
        if (const auto text = prefetch_->WindowText(hwnd)) return CopyToQueryBuffer(*text, buffer, size);
    }
    return CopyToQueryBuffer(QueryWindowText(*x_, hwnd), buffer, size);
}

bool X11WindowSystem::GetWindowRect(Hwnd hwnd, Rect& rect) {
    if (const X11Mirror* mirror = Mirrored()) return mirror->OuterRect(hwnd, rect);
    if (ahead_ && hwnd > 0) {
        if (const auto outer = ahead_->OuterRect(hwnd)) {
            rect = *outer;
            return rect.right > rect.left && rect.bottom > rect.top;
        }
    }
    if (prefetch_ && hwnd > 0) {
        WindowAttributes attributes;
        if (const auto known = prefetch_->Attributes(hwnd, attributes)) {
            rect = attributes.outer;
            return *known && rect.right > rect.left && rect.bottom > rect.top;
        }
    }
    return QueryOuterRect(*x_, hwnd, rect);
}

bool X11WindowSystem::GetWindowAttributes(Hwnd hwnd, WindowAttributes& attributes) {
    if (const X11Mirror* mirror = Mirrored()) return mirror->Attributes(hwnd, attributes);
    if (prefetch_) {
        if (const auto known = prefetch_->Attributes(hwnd, attributes)) return *known;
    }
    return QueryWindowAttributes(*x_, hwnd, attributes);
}

Htask X11WindowSystem::GetWindowTask(Hwnd hwnd) {
    if (const X11Mirror* mirror = Mirrored()) {
        if (!mirror->Knows(hwnd)) return 0;
        // Where X-Resource has not answered for the window's client (yet), the server is asked.
        if (const std::optional<Htask> task = mirror->Task(hwnd)) return *task;
    }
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
    if (Mirrored()) {
        OutlineFromMirror();
        return frame_.GetWindowDC(hwnd);
    }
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
    if (Mirrored()) return;  // it answers everything already
    if (what == Prefetch::Details && ahead_) {
        if (auto details = ahead_->TakeDetails(hwnd)) {
            prefetch_ = std::move(*details);
            return;
        }
    }
    prefetch_ = what == Prefetch::Details
                    ? X11Prefetch::Details(*x_, hwnd)
                    : X11Prefetch::Subtree(*x_, hwnd, what == Prefetch::SubtreeWithAttributes);
}

void X11WindowSystem::EndPrefetch() { prefetch_.reset(); }

bool X11WindowSystem::ChildListsFormATree() const { return prefetch_ && prefetch_->ChildListsFormATree(); }

bool X11WindowSystem::IsClientWindow(Hwnd hwnd) {
    // A window a window manager manages, or a program has made ready for one: WM_STATE.
    if (hwnd <= 0) return false;
    if (prefetch_) {
        if (const auto client = prefetch_->ClientWindow(hwnd)) return *client;
    }
    if (const X11Mirror* mirror = Mirrored()) return mirror->HasWmState(hwnd);
    const auto reply = Take(PropertyCookie{x_->get(), xcb_get_property(x_->get(), 0, static_cast<xcb_window_t>(hwnd),
                                                                       x_->Atom("WM_STATE"), XCB_GET_PROPERTY_TYPE_ANY, 0, 0)});
    return reply && reply->type != XCB_ATOM_NONE;
}

// Null when no connection can be opened. The input source is not owned and must outlive the
// result, whose destructor may still call Release on it.
std::unique_ptr<WindowSystem> OpenX11WindowSystem(InputSource* input) {
    auto connection = X11Connection::Open();
    if (!connection) return nullptr;
    return std::make_unique<X11WindowSystem>(std::move(connection), input);
}

Hwnd RootWindow(const WindowSystem& ws) {
    const auto* x11 = dynamic_cast<const X11WindowSystem*>(&ws);
    return x11 != nullptr ? static_cast<Hwnd>(x11->connection().root()) : 0;
}

// A window system of another kind has no X11 connection to lose, so it is never reported broken.
bool ConnectionBroken(const WindowSystem& ws) {
    const auto* x11 = dynamic_cast<const X11WindowSystem*>(&ws);
    return x11 != nullptr && x11->connection().Broken();
}

bool ConnectionHolds(WindowSystem& ws) {
    auto* x11 = dynamic_cast<X11WindowSystem*>(&ws);
    if (x11 == nullptr) return true;
    // Sync comes first so that Broken is read after it; ConnectionBroken reads the state without
    // it.
    x11->connection().Sync();
    return !x11->connection().Broken();
}

int ConnectionFileDescriptor(const WindowSystem& ws) {
    const auto* x11 = dynamic_cast<const X11WindowSystem*>(&ws);
    // -1 stands for no descriptor, as with any window system that is not this one.
    return x11 != nullptr ? x11->connection().FileDescriptor() : -1;
}

}  // namespace winops::x11
