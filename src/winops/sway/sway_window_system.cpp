// The window-system operations on sway: the queries from its tree over IPC, the capture and the outline on an overlay.
#include "winops/sway/sway_window_system.h"

#include <unistd.h>

#include <cstdlib>
#include <iterator>
#include <utility>

#include "winops/sway/sway_open.h"
#include "winops/sway/sway_tree_changes.h"
#include "winops/sway/sway_window_props.h"
#include "winops/text_cut.h"

namespace winops::sway {

SwayWindowSystem::SwayWindowSystem(std::unique_ptr<SwayIpc> ipc, std::unique_ptr<SwayEvents> events,
                                   Overlay* overlay, PointerDelivery* delivery)
    : ipc_(std::move(ipc)),
      events_(std::move(events)),
      overlay_(overlay),
      delivery_(delivery),
      wakeup_(events_ ? events_->FileDescriptor() : -1),
      frame_(overlay, [this] { return Tree(); }) {}

SwayWindowSystem::~SwayWindowSystem() {
    // The overlay was handed a reference to this object as its input, so the capture has to end
    // before the object goes.
    if (captured_ != 0) ReleaseCapture();
}

void SwayWindowSystem::TakeIn(bool recheck) {
    // Every event that has come is answered by one fetch: a burst of them costs one.
    if (!events_ || events_->Changed() || recheck) stale_ = true;
    if (tree_ && !stale_) return;
    stale_ = false;
    std::optional<SwayTree> before = std::move(tree_);
    tree_.reset();
    if (const std::optional<std::string> json = ipc_->Ask(kGetTree)) tree_ = SwayTree::Parse(*json);
    if (!Following() || !before || !tree_) return;
    std::vector<WindowChange> changes = TreeChanges(*before, *tree_, watchTop_);
    changes_.insert(changes_.end(), std::make_move_iterator(changes.begin()), std::make_move_iterator(changes.end()));
}

const SwayTree* SwayWindowSystem::Tree() {
    if (!(prefetching_ && tree_)) TakeIn(false);
    return tree_ ? &*tree_ : nullptr;
}

std::vector<WindowChange> SwayWindowSystem::TakeChanges() {
    const bool due = wakeup_.RecheckDue();
    if (!Following()) {
        // Read, so that the descriptor does not stay readable; the snapshot is fetched when asked.
        if (events_ && events_->Changed()) stale_ = true;
        changes_.clear();
        return {};
    }
    if (!prefetching_) TakeIn(due);
    return std::exchange(changes_, {});
}

bool SwayWindowSystem::Watch(Hwnd top) {
    watching_ = false;
    // Without the events nothing would be told.
    if (!events_) return false;
    stale_ = true;
    const SwayTree* tree = Tree();
    if (!tree || (top != 0 && !tree->Find(top))) return false;
    watchTop_ = top;
    watching_ = true;
    changes_.clear();
    UpdateRecheck();
    return true;
}

void SwayWindowSystem::SetRecheck(std::chrono::milliseconds interval) {
    recheck_ = interval;
    UpdateRecheck();
}

void SwayWindowSystem::UpdateRecheck() {
    wakeup_.SetRecheck(Following() ? recheck_ : std::chrono::milliseconds(0));
}

const SwayNode* SwayWindowSystem::Node(Hwnd hwnd) {
    // The parent of the root is 0, so walking up past the root ends here without asking sway.
    if (hwnd <= 0) return nullptr;
    const SwayTree* tree = Tree();
    return tree ? tree->Find(hwnd) : nullptr;
}

Hwnd SwayWindowSystem::Root() {
    const SwayTree* tree = Tree();
    return tree ? tree->Root() : 0;
}

std::uint32_t SwayWindowSystem::GetMessagePos() { return lastPos_; }

std::optional<std::uint32_t> SwayWindowSystem::PointerPosition() {
    if (!pointerSeen_) return std::nullopt;
    return lastPos_;
}

Hwnd SwayWindowSystem::WindowFromPoint(std::uint32_t point) {
    const SwayTree* tree = Tree();
    return tree ? tree->WindowAt(PointX(point), PointY(point)) : 0;
}

Hwnd SwayWindowSystem::ClientWindowFromPoint(std::uint32_t point) { return WindowFromPoint(point); }

Hwnd SwayWindowSystem::SetCapture(Hwnd hwnd) {
    const Hwnd previous = captured_;
    if (!overlay_) return previous;
    // Our own window's inside, where the toolkit's window positions count from: the focused view
    // of this process, as the window that asks for the capture is, where it is now.
    stale_ = true;
    const SwayTree* tree = Tree();
    const SwayNode* own = tree ? tree->Find(tree->ViewOfProcess(getpid())) : nullptr;
    originX_ = own ? own->inside.left : 0;
    originY_ = own ? own->inside.top : 0;
    if (captured_ == 0 && !overlay_->BeginCapture(*this)) return previous;
    // What changed before the capture is no change seen while following.
    if (captured_ == 0 && !watching_) changes_.clear();
    captured_ = hwnd;
    UpdateRecheck();
    return previous;
}

void SwayWindowSystem::ReleaseCapture() {
    if (captured_ != 0 && overlay_) overlay_->EndCapture();
    captured_ = 0;
    UpdateRecheck();
    if (!watching_) changes_.clear();
}

void SwayWindowSystem::PointerMoved(int x, int y) {
    lastPos_ = MakePointValue(x, y);
    pointerSeen_ = true;
    if (delivery_ && captured_ != 0) delivery_->DeliverMove(captured_, x, y, x - originX_, y - originY_);
}

void SwayWindowSystem::PointerReleased(int x, int y) {
    lastPos_ = MakePointValue(x, y);
    pointerSeen_ = true;
    if (delivery_ && captured_ != 0) delivery_->DeliverRelease(captured_, x, y, x - originX_, y - originY_);
}

Hwnd SwayWindowSystem::GetParent(Hwnd hwnd) {
    const SwayNode* node = Node(hwnd);
    return node ? node->parent : 0;
}

// sway's tree names no window a view belongs to.
Hwnd SwayWindowSystem::GetOwner(Hwnd) { return 0; }

std::vector<Hwnd> SwayWindowSystem::GetChildWindows(Hwnd hwnd) {
    const SwayNode* node = Node(hwnd);
    return node ? node->children : std::vector<Hwnd>();
}

int SwayWindowSystem::GetClassName(Hwnd hwnd, std::string& buffer, int size) {
    const SwayNode* node = Node(hwnd);
    // The nodes sway makes itself, and a view that names no class, go by their type.
    return CopyToQueryBuffer(node ? node->ownClass.value_or(node->type) : std::string(), buffer, size);
}

int SwayWindowSystem::GetWindowText(Hwnd hwnd, std::string& buffer, int size) {
    const SwayNode* node = Node(hwnd);
    return CopyToQueryBuffer(node ? node->name : std::string(), buffer, size);
}

bool SwayWindowSystem::GetWindowRect(Hwnd hwnd, Rect& rect) {
    const SwayNode* node = Node(hwnd);
    rect = node ? node->outer : Rect{};
    return node != nullptr;
}

bool SwayWindowSystem::GetWindowAttributes(Hwnd hwnd, WindowAttributes& attributes) {
    attributes = {};
    const SwayNode* node = Node(hwnd);
    if (!node) return false;
    attributes.outer = node->outer;
    // sway's borders lie inside the rectangle, drawn by the compositor as a frame is: no border
    // of the window's own.
    attributes.borderWidth = 0;
    // Asks the snapshot that `node` points into; going through Tree() again could replace it under
    // the pointer.
    attributes.mapState = tree_->MapStateOf(*node);
    attributes.instance = node->instance;
    attributes.ownClass = node->ownClass.has_value();
    return true;
}

bool SwayWindowSystem::IsClientWindow(Hwnd hwnd) {
    // A view: a container a program shows itself in, which sway names the process of.
    const SwayNode* node = Node(hwnd);
    return node && (node->type == "con" || node->type == "floating_con") && node->pid != 0;
}

Htask SwayWindowSystem::GetWindowTask(Hwnd hwnd) {
    const SwayNode* node = Node(hwnd);
    return node ? node->pid : 0;
}

std::optional<WindowProps> SwayWindowSystem::GetWindowProps(Hwnd hwnd) {
    if (hwnd <= 0) return std::nullopt;
    const SwayTree* tree = Tree();
    return tree ? NodeProps(*tree, hwnd) : std::nullopt;
}

void SwayWindowSystem::BeginPrefetch(Hwnd hwnd, Prefetch what) {
    static_cast<void>(hwnd);
    static_cast<void>(what);
    // One snapshot answers every question of the prefetch, whatever is asked.
    Tree();
    prefetching_ = true;
}

}  // namespace winops::sway
