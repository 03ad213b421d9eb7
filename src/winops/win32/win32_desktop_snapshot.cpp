// The Win32 window tree as it stands at one moment, and the changes between two such moments.
#include "winops/win32/win32_desktop_snapshot.h"

#include <algorithm>
#include <map>

#include "winops/win32/win32_handles.h"
#include "winops/win32/win32_queries.h"
#include "winops/win32/win32_utf16.h"

namespace winops::win32 {
namespace {

// The longest text kept per window: longer titles are told by their first part.
constexpr int kTextUnits = 1024;

std::string KeptText(HWND window) {
    wchar_t text[kTextUnits] = {};
    const int length = InternalGetWindowText(window, text, kTextUnits);
    return length > 0 ? Utf8FromWide(std::wstring_view(text, static_cast<std::size_t>(length))) : std::string();
}

bool OwnThread(HWND window) { return GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId(); }

WindowChange Change(WindowChange::Kind kind, Hwnd hwnd, const WindowState& state) {
    WindowChange change;
    change.kind = kind;
    change.window = hwnd;
    change.rect = state.rect;
    change.parent = state.parent;
    return change;
}

// The indexes of `values` outside one longest strictly increasing subsequence of them.
std::vector<std::size_t> OutsideLongestRun(const std::vector<int>& values) {
    std::vector<std::size_t> tails;                  // index of the smallest tail of each run length
    std::vector<std::size_t> previous(values.size());  // the element before it in its run
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto at = std::lower_bound(tails.begin(), tails.end(), values[i],
                                         [&](std::size_t t, int v) { return values[t] < v; });
        previous[i] = at == tails.begin() ? values.size() : *(at - 1);
        if (at == tails.end()) tails.push_back(i);
        else *at = i;
    }
    std::vector<bool> inRun(values.size(), false);
    for (std::size_t i = tails.empty() ? values.size() : tails.back(); i < values.size(); i = previous[i]) inRun[i] = true;
    std::vector<std::size_t> outside;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!inRun[i]) outside.push_back(i);
    return outside;
}

}  // namespace

DesktopSnapshot DesktopSnapshot::Take(Hwnd top) {
    DesktopSnapshot snapshot;
    const Hwnd root = top != 0 ? top : DesktopWindow();
    if (!IsWindow(ToHWND(root)) || OwnThread(ToHWND(root))) return snapshot;
    // Level by level, without recursion: a chain of windows as deep as it likes costs no stack.
    RECT outer{};
    GetWindowRect(ToHWND(root), &outer);
    WindowState rootState;
    rootState.parent = QueryParent(root);
    rootState.rect = {outer.left, outer.top, outer.right, outer.bottom};
    rootState.shown = (GetWindowLongW(ToHWND(root), GWL_STYLE) & WS_VISIBLE) != 0;
    rootState.text = KeptText(ToHWND(root));
    snapshot.windows_.emplace(root, rootState);
    snapshot.order_.push_back(root);
    for (std::size_t next = 0; next < snapshot.order_.size(); ++next) {
        const Hwnd parent = snapshot.order_[next];
        int place = 0;
        for (const Hwnd child : QueryChildrenTopFirst(parent)) {
            const HWND window = ToHWND(child);
            if (OwnThread(window) || snapshot.windows_.count(child)) continue;
            WindowState state;
            state.parent = parent;
            state.place = place++;
            if (GetWindowRect(window, &outer)) state.rect = {outer.left, outer.top, outer.right, outer.bottom};
            state.shown = (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0;
            state.text = KeptText(window);
            snapshot.windows_.emplace(child, std::move(state));
            snapshot.order_.push_back(child);
        }
    }
    return snapshot;
}

bool DesktopSnapshot::MovedWithParent(const WindowState& now, const WindowState& old,
                                      const DesktopSnapshot& before) const {
    const auto parentNow = windows_.find(now.parent);
    const auto parentThen = before.windows_.find(old.parent);
    if (now.parent != old.parent || parentNow == windows_.end() || parentThen == before.windows_.end()) return false;
    const int dx = parentNow->second.rect.left - parentThen->second.rect.left;
    const int dy = parentNow->second.rect.top - parentThen->second.rect.top;
    return (dx != 0 || dy != 0) && now.rect == Rect{old.rect.left + dx, old.rect.top + dy, old.rect.right + dx,
                                                     old.rect.bottom + dy};
}

std::vector<WindowChange> DesktopSnapshot::ChangesSince(const DesktopSnapshot& before) const {
    using Kind = WindowChange::Kind;
    std::vector<WindowChange> changes;
    // Children before their parents, as windows go.
    for (auto gone = before.order_.rbegin(); gone != before.order_.rend(); ++gone)
        if (!Holds(*gone)) changes.push_back(Change(Kind::Destroyed, *gone, before.windows_.at(*gone)));

    // Per parent, the earlier places of the children that stayed with it, in their order now.
    std::map<Hwnd, std::vector<Hwnd>> stayed;
    for (const Hwnd hwnd : order_) {
        const WindowState& now = windows_.at(hwnd);
        const auto was = before.windows_.find(hwnd);
        if (was == before.windows_.end()) {
            changes.push_back(Change(Kind::Created, hwnd, now));
            if (now.shown) changes.push_back(Change(Kind::Mapped, hwnd, now));
            continue;
        }
        const WindowState& old = was->second;
        if (now.parent != old.parent) changes.push_back(Change(Kind::Reparented, hwnd, now));
        else stayed[now.parent].push_back(hwnd);
        if (!(now.rect == old.rect) && !MovedWithParent(now, old, before))
            changes.push_back(Change(Kind::MovedOrResized, hwnd, now));
        if (now.shown != old.shown) changes.push_back(Change(now.shown ? Kind::Mapped : Kind::Unmapped, hwnd, now));
        if (now.text != old.text) {
            WindowChange text = Change(Kind::PropertyChanged, hwnd, now);
            text.property = "WindowText";
            text.type = "UTF-16";
            text.value = QuotedText(now.text);
            text.size = WideFromUtf8(now.text).size() * 2;
            changes.push_back(std::move(text));
        }
    }
    for (const auto& [parent, children] : stayed) {
        std::vector<int> places;
        for (const Hwnd child : children) places.push_back(before.windows_.at(child).place);
        for (const std::size_t moved : OutsideLongestRun(places))
            changes.push_back(Change(Kind::Restacked, children[moved], windows_.at(children[moved])));
    }
    return changes;
}

}  // namespace winops::win32
