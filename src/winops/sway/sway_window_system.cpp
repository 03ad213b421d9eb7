// The window-system operations on sway: the queries from its tree over IPC, the capture and the outline on an overlay.
#include "winops/sway/sway_window_system.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "winops/sway/sway_open.h"
#include "winops/text_cut.h"

namespace winops::sway {

SwayWindowSystem::SwayWindowSystem(std::unique_ptr<SwayIpc> ipc, std::unique_ptr<SwayEvents> events,
                                   Overlay* overlay, PointerDelivery* delivery)
    : ipc_(std::move(ipc)),
      events_(std::move(events)),
      overlay_(overlay),
      delivery_(delivery),
      frame_(overlay, [this] { return Tree(); }) {}

SwayWindowSystem::~SwayWindowSystem() {
    if (captured_ != 0) ReleaseCapture();
}

const SwayTree* SwayWindowSystem::FreshTree() {
    // What has come before this question is answered by it.
    if (events_) events_->Changed();
    tree_.reset();
    if (const std::optional<std::string> json = ipc_->Ask(kGetTree)) tree_ = SwayTree::Parse(*json);
    return tree_ ? &*tree_ : nullptr;
}

const SwayTree* SwayWindowSystem::Tree() {
    if (tree_ && (prefetching_ || (events_ && !events_->Changed()))) return &*tree_;
    return FreshTree();
}

const SwayNode* SwayWindowSystem::Node(Hwnd hwnd) {
    if (hwnd <= 0) return nullptr;
    const SwayTree* tree = Tree();
    return tree ? tree->Find(hwnd) : nullptr;
}

Hwnd SwayWindowSystem::Root() {
    const SwayTree* tree = Tree();
    return tree ? tree->Root() : 0;
}

std::uint32_t SwayWindowSystem::GetMessagePos() { return lastPos_; }

Hwnd SwayWindowSystem::WindowFromPoint(std::uint32_t point) {
    const SwayTree* tree = prefetching_ && tree_ ? &*tree_ : FreshTree();
    return tree ? tree->WindowAt(PointX(point), PointY(point)) : 0;
}

Hwnd SwayWindowSystem::ClientWindowFromPoint(std::uint32_t point) { return WindowFromPoint(point); }

Hwnd SwayWindowSystem::SetCapture(Hwnd hwnd) {
    const Hwnd previous = captured_;
    if (!overlay_) return previous;
    // Our own window's inside, where the toolkit's window positions count from: the focused view
    // of this process, as the window that asks for the capture is.
    const SwayTree* tree = FreshTree();
    const SwayNode* own = tree ? tree->Find(tree->ViewOfProcess(getpid())) : nullptr;
    originX_ = own ? own->inside.left : 0;
    originY_ = own ? own->inside.top : 0;
    if (captured_ == 0 && !overlay_->BeginCapture(*this)) return previous;
    captured_ = hwnd;
    return previous;
}

void SwayWindowSystem::ReleaseCapture() {
    if (captured_ != 0 && overlay_) overlay_->EndCapture();
    captured_ = 0;
}

void SwayWindowSystem::PointerMoved(int x, int y) {
    lastPos_ = MakePointValue(x, y);
    if (delivery_ && captured_ != 0) delivery_->DeliverMove(captured_, x, y, x - originX_, y - originY_);
}

void SwayWindowSystem::PointerReleased(int x, int y) {
    lastPos_ = MakePointValue(x, y);
    if (delivery_ && captured_ != 0) delivery_->DeliverRelease(captured_, x, y, x - originX_, y - originY_);
}

Hwnd SwayWindowSystem::GetParent(Hwnd hwnd) {
    const SwayNode* node = Node(hwnd);
    return node ? node->parent : 0;
}

Hwnd SwayWindowSystem::GetWindow(Hwnd hwnd, int relation) {
    if (relation == GW_HWNDNEXT) return GetNextWindow(hwnd, relation);
    if (relation != GW_CHILD) return 0;
    const SwayNode* node = Node(hwnd);
    return node && !node->children.empty() ? node->children.front() : 0;
}

Hwnd SwayWindowSystem::GetNextWindow(Hwnd hwnd, int relation) {
    if (relation != GW_HWNDNEXT) return 0;
    const SwayNode* node = Node(hwnd);
    const SwayNode* parent = node ? Node(node->parent) : nullptr;
    if (!parent) return 0;
    const auto it = std::find(parent->children.begin(), parent->children.end(), hwnd);
    return it != parent->children.end() && it + 1 != parent->children.end() ? *(it + 1) : 0;
}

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
    attributes.mapState = tree_->MapStateOf(*node);
    attributes.instance = node->instance;
    attributes.ownClass = node->ownClass.has_value();
    return true;
}

Htask SwayWindowSystem::GetWindowTask(Hwnd hwnd) {
    const SwayNode* node = Node(hwnd);
    return node ? node->pid : 0;
}

void SwayWindowSystem::BeginPrefetch(Hwnd hwnd, Prefetch what) {
    static_cast<void>(hwnd);
    static_cast<void>(what);
    // One snapshot answers every question of the prefetch, whatever is asked.
    FreshTree();
    prefetching_ = true;
}

}  // namespace winops::sway
