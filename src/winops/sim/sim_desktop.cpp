// The simulated desktop: its window tree, tasks, modules, the capture, and what was asked of it.
#include "winops/sim/sim_desktop.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <utility>

#include "winops/text_cut.h"

namespace winops::sim {
namespace {

// Models a desktop in memory and answers window queries from it. Windows sit in one map keyed by
// sign-extended handle; each holds its parent's handle and its children from front to back, so
// stacking, hit testing and sibling walks all rest on the order of those lists. Changes go through
// the building methods, which keep map and lists in step. Each query is counted by name before it
// is answered, and some run a hook first, which may change the tree before the answer is read.
constexpr int kModuleNameLength = 9;  // TASKENTRY's szModule holds 10 bytes with the NUL
constexpr int kHandleValues = 0x10000;  // every 16-bit value
constexpr const char* kDesktopClassName = "#32769";

// Maps the upper half of the 16-bit values to negative handles: 0xFF38 becomes -200, 0x1234 stays
// 4660.
Hwnd SignExtend(std::uint16_t value) { return static_cast<std::int16_t>(value); }

bool Contains(const Rect& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

std::string Upper(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char is needed because toupper is undefined for negative char values
    // other than EOF.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

SimDesktop::SimDesktop(int width, int height, std::uint32_t background)
    : width_(width), height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), background) {
    // The desktop is entered directly, since AddWindow needs a parent that already exists.
    Window desktop;
    desktop.facts.handle = kDesktopHandle;
    desktop.facts.className = kDesktopClassName;
    desktop.facts.rect = {0, 0, width, height};
    windows_.emplace(Desktop(), std::move(desktop));
}

// --- Building and changing ---

SimDesktop::Window* SimDesktop::Find(Hwnd hwnd) {
    auto it = windows_.find(hwnd);
    return it == windows_.end() ? nullptr : &it->second;
}

const SimDesktop::Window* SimDesktop::Find(Hwnd hwnd) const {
    auto it = windows_.find(hwnd);
    return it == windows_.end() ? nullptr : &it->second;
}

bool SimDesktop::Exists(Hwnd hwnd) const { return Find(hwnd) != nullptr; }

std::optional<WindowProps> SimDesktop::GetWindowProps(Hwnd hwnd) {
    Count("GetWindowProps");
    if (!Exists(hwnd)) return std::nullopt;
    const auto found = props_.find(hwnd);
    return found == props_.end() ? WindowProps{} : found->second;
}

// The counter moves on past each value it hands out and wraps from 0xFFFF to 0, which is skipped
// because 0 means no window. A freed handle thus comes back only once the counter has come round
// to it. The loop tries each of the 65536 values once before giving up.
std::uint16_t SimDesktop::NextFreeHandle() {
    for (int tries = 0; tries < kHandleValues; ++tries) {
        const std::uint16_t candidate = nextHandle_;
        nextHandle_ = static_cast<std::uint16_t>(nextHandle_ + 1);
        if (candidate != 0 && !Exists(SignExtend(candidate))) return candidate;
    }
    throw std::length_error("no free window handle");
}

// Parent 0 stands for the desktop. Both refusals come before the tree is touched, so an unknown
// parent or a handle in use leaves it as it was.
Hwnd SimDesktop::AddWindow(Hwnd parent, WindowFacts facts) {
    if (parent == 0) parent = Desktop();
    Window* parentWindow = Find(parent);
    if (!parentWindow) throw std::invalid_argument("parent window does not exist");
    if (facts.handle == 0) facts.handle = NextFreeHandle();
    const Hwnd hwnd = SignExtend(facts.handle);
    if (Exists(hwnd)) throw std::invalid_argument("window handle in use");
    // The front of the list is the top of the stacking order, so a new window starts above its
    // siblings.
    parentWindow->children.insert(parentWindow->children.begin(), hwnd);
    Window window;
    window.facts = std::move(facts);
    window.parent = parent;
    windows_.emplace(hwnd, std::move(window));
    return hwnd;
}

// Needs a window whose parent exists. The desktop has none, so callers must turn it away before
// they get here.
std::vector<Hwnd>& SimDesktop::SiblingsOf(Window& window) { return Find(window.parent)->children; }

void SimDesktop::DestroyWindow(Hwnd hwnd) {
    Window* window = Find(hwnd);
    if (!window || hwnd == Desktop()) return;
    // Only the root of the doomed subtree has to leave a sibling list; the lists that hold its
    // descendants go with their own windows.
    auto& siblings = SiblingsOf(*window);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
    // An explicit stack: a chain of windows may be far deeper than the call stack.
    std::vector<Hwnd> doomed{hwnd};
    while (!doomed.empty()) {
        const Hwnd next = doomed.back();
        doomed.pop_back();
        auto it = windows_.find(next);
        // The children must be copied to the stack before the erase, which frees the list they are
        // in.
        doomed.insert(doomed.end(), it->second.children.begin(), it->second.children.end());
        windows_.erase(it);
        // Checked for each window removed, so the capture never stays with a destroyed descendant
        // either.
        if (capture_ == next) capture_ = 0;
    }
}

// Reorders the window among its siblings only; its own children move with it, since they hang
// below it in the tree.
void SimDesktop::RaiseWindow(Hwnd hwnd) {
    Window* window = Find(hwnd);
    if (!window || hwnd == Desktop()) return;
    auto& siblings = SiblingsOf(*window);
    std::erase(siblings, hwnd);
    siblings.insert(siblings.begin(), hwnd);
}

void SimDesktop::LowerWindow(Hwnd hwnd) {
    Window* window = Find(hwnd);
    if (!window || hwnd == Desktop()) return;
    auto& siblings = SiblingsOf(*window);
    std::erase(siblings, hwnd);
    siblings.push_back(hwnd);
}

void SimDesktop::PlaceBelow(Hwnd hwnd, Hwnd sibling) {
    Window* window = Find(hwnd);
    const Window* other = Find(sibling);
    // Only siblings can be ordered against each other. The desktop has no sibling, so this turns
    // it away as well.
    if (!window || !other || hwnd == sibling || other->parent != window->parent) return;
    auto& siblings = SiblingsOf(*window);
    // Removing comes before searching, because the removal shifts positions. From {A, B, C},
    // placing A below C leaves {B, C}, finds C and gives {B, C, A}.
    std::erase(siblings, hwnd);
    siblings.insert(std::find(siblings.begin(), siblings.end(), sibling) + 1, hwnd);
}

// Children keep their own rectangles, which are screen coordinates too and do not shift with the
// parent.
void SimDesktop::MoveWindow(Hwnd hwnd, const Rect& rect) {
    if (Window* window = Find(hwnd)) window->facts.rect = rect;
}

// Changes this window's flag alone; descendants keep theirs, and GetWindowAttributes reports the
// visible ones below a hidden window as Unviewable.
void SimDesktop::SetVisible(Hwnd hwnd, bool visible) {
    if (Window* window = Find(hwnd)) window->facts.visible = visible;
}

void SimDesktop::SetText(Hwnd hwnd, std::string text) {
    if (Window* window = Find(hwnd)) window->facts.text = std::move(text);
}

void SimDesktop::SetClass(Hwnd hwnd, std::string className) {
    if (Window* window = Find(hwnd)) window->facts.className = std::move(className);
}

// Returns a copy, so a caller may change the tree while going through it; an unknown window gives
// an empty list.
std::vector<Hwnd> SimDesktop::Children(Hwnd hwnd) const {
    const Window* window = Find(hwnd);
    return window ? window->children : std::vector<Hwnd>{};
}

// Keeps the full name, which TaskFindHandle shortens on the way out. Adding a task again replaces
// its name.
void SimDesktop::AddTask(Htask task, std::string moduleName) { tasks_[task] = std::move(moduleName); }

void SimDesktop::RemoveTask(Htask task) { tasks_.erase(task); }

void SimDesktop::AddModule(std::string name, std::string exePath) {
    // Upper-case keys make lookup and removal ignore case; a second module whose name differs only
    // in case replaces the first one's path.
    modules_[Upper(name)] = std::move(exePath);
}

void SimDesktop::RemoveModule(std::string_view name) { modules_.erase(Upper(name)); }

// --- What was asked ---

int SimDesktop::Calls(std::string_view operation) const {
    auto it = calls_.find(operation);
    return it == calls_.end() ? 0 : it->second;
}

int SimDesktop::TotalCalls() const {
    int total = 0;
    for (const auto& [name, count] : calls_) total += count;
    return total;
}

void SimDesktop::Count(std::string_view operation) {
    auto it = calls_.find(operation);
    // The name is turned into a string only the first time an operation is counted.
    if (it == calls_.end()) it = calls_.emplace(std::string(operation), 0).first;
    ++it->second;
}

void SimDesktop::RunHook(std::string_view operation, Hwnd hwnd) {
    // A hook may itself query the desktop; those calls are counted, but do not start the hook
    // again, which could recurse without end.
    if (!onQuery || inHook_) return;
    inHook_ = true;
    try {
        onQuery(operation, hwnd);
    } catch (...) {
        // The flag is cleared before the exception goes on, or no later query would run the hook.
        inHook_ = false;
        throw;
    }
    inHook_ = false;
}

// --- Input ---

std::uint32_t SimDesktop::GetMessagePos() {
    Count("GetMessagePos");
    return messagePos_;
}

// Walks down from the desktop, at each level entering the first visible child that holds the
// point, which is the frontmost. A hidden window is not entered, so nothing below it is found, and
// a child reaching outside its parent is hit only where the parent holds the point too.
Hwnd SimDesktop::WindowFromPoint(std::uint32_t point) {
    Count("WindowFromPoint");
    const int x = PointX(point);
    const int y = PointY(point);
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    Hwnd found = Desktop();
    for (bool descended = true; descended;) {
        descended = false;
        for (Hwnd child : Find(found)->children) {
            const Window& window = *Find(child);
            if (window.facts.visible && Contains(window.facts.rect, x, y)) {
                found = child;
                descended = true;
                break;
            }
        }
    }
    return found;
}

Hwnd SimDesktop::SetCapture(Hwnd hwnd) {
    Count("SetCapture");
    const Hwnd previous = capture_;
    // A handle of no window, 0 included, ends the capture rather than keeping the previous one.
    capture_ = Exists(hwnd) ? hwnd : 0;
    return previous;
}

void SimDesktop::ReleaseCapture() {
    Count("ReleaseCapture");
    capture_ = 0;
}

// --- The window tree ---

Hwnd SimDesktop::GetParent(Hwnd hwnd) {
    Count("GetParent");
    if (const auto answer = parentAnswers_.find(hwnd); answer != parentAnswers_.end()) return answer->second;
    const Window* window = Find(hwnd);
    return window ? window->parent : 0;
}

Hwnd SimDesktop::GetOwner(Hwnd hwnd) {
    Count("GetOwner");
    const Window* window = Find(hwnd);
    return window ? window->facts.owner : 0;
}

std::vector<Hwnd> SimDesktop::GetChildWindows(Hwnd hwnd) {
    Count("GetChildWindows");
    // Runs before the list is copied, so the answer includes what the hook changed.
    RunHook("GetChildWindows", hwnd);
    return Children(hwnd);
}

// --- What a window is ---

int SimDesktop::GetClassName(Hwnd hwnd, std::string& buffer, int size) {
    Count("GetClassName");
    RunHook("GetClassName", hwnd);
    // Looked up after the hook, which may destroy the window; a pointer taken earlier could
    // dangle.
    const Window* window = Find(hwnd);
    return window ? CopyToQueryBuffer(window->facts.className, buffer, size) : 0;
}

int SimDesktop::GetWindowText(Hwnd hwnd, std::string& buffer, int size) {
    Count("GetWindowText");
    const Window* window = Find(hwnd);
    return window ? CopyToQueryBuffer(window->facts.text, buffer, size) : 0;
}

bool SimDesktop::GetWindowRect(Hwnd hwnd, Rect& rect) {
    Count("GetWindowRect");
    const Window* window = Find(hwnd);
    if (!window) {
        rect = {};
        return false;
    }
    rect = window->facts.rect;
    return true;
}

bool SimDesktop::GetWindowAttributes(Hwnd hwnd, WindowAttributes& attributes) {
    Count("GetWindowAttributes");
    // Clears what an earlier call left in the record, even when the window turns out not to exist.
    attributes = {};
    const Window* window = Find(hwnd);
    if (!window) return false;
    attributes.outer = window->facts.rect;
    attributes.borderWidth = window->facts.borderWidth;
    attributes.instance = window->facts.instance;
    attributes.mapState = MapState::Unmapped;
    if (window->facts.visible) {
        attributes.mapState = MapState::Viewable;
        // Climbs past the desktop, whose parent is not found. One hidden ancestor at any height is
        // enough for Unviewable, and nothing sets the state back.
        for (const Window* above = Find(window->parent); above; above = Find(above->parent))
            if (!above->facts.visible) attributes.mapState = MapState::Unviewable;
    }
    return true;
}

// --- Who owns it ---

Htask SimDesktop::GetWindowTask(Hwnd hwnd) {
    Count("GetWindowTask");
    const Window* window = Find(hwnd);
    return window ? window->facts.task : 0;
}

bool SimDesktop::TaskFindHandle(TaskEntry& entry, Htask task) {
    Count("TaskFindHandle");
    // As TOOLHELP does, a record whose size field is not set is refused.
    if (entry.dwSize != kTaskEntrySize) return false;
    auto it = tasks_.find(task);
    // Task 0 means none and is refused even if it was added.
    if (task == 0 || it == tasks_.end()) return false;
    entry.hTask = task;
    // The entry gets the shortened name, whereas ModuleFindName compares whole names, so a module
    // with a longer name is not found by this one.
    entry.szModule = FirstChars(it->second, kModuleNameLength);
    return true;
}

bool SimDesktop::ModuleFindName(ModuleEntry& entry, const std::string& module) {
    Count("ModuleFindName");
    if (entry.dwSize != kModuleEntrySize) return false;
    auto it = modules_.find(Upper(module));
    if (module.empty() || it == modules_.end()) return false;
    // Gives the stored upper-case name, not the caller's spelling: asking for "Calc" returns
    // "CALC".
    entry.szModule = it->first;
    entry.szExePath = it->second;
    return true;
}

}  // namespace winops::sim
