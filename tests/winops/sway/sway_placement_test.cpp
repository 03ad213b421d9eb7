// Our own windows placed through a socket of the test's own that plays sway: the work area, the frame, a move that waits for its window.
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fake_sway_server.h"
#include "winops/sway/sway_placement.h"

namespace winops::sway::testing {
namespace {

using nlohmann::json;

json Box(int x, int y, int width, int height) { return {{"x", x}, {"y", y}, {"width", width}, {"height", height}}; }

json Node(int id, const char* type, const char* name, json rect) {
    return {{"id", id}, {"type", type}, {"name", name}, {"rect", std::move(rect)}, {"focused", false},
            {"nodes", json::array()}, {"floating_nodes", json::array()}};
}

// A floating view at outer x, y, its title bar 25 high above its rect, its border 2 wide.
json FloatingView(int id, const char* title, int pid, int x, int y, int width, int height) {
    json view = Node(id, "floating_con", title, Box(x, y + 25, width, height - 25));
    view["app_id"] = "fensterlot";
    view["pid"] = pid;
    view["visible"] = true;
    view["deco_rect"] = Box(0, 0, width, 25);
    view["window_rect"] = Box(2, 0, width - 4, height - 27);
    return view;
}

// Two outputs: one of 1024x768, its workspace "1" with gaps of 40 around it, holding `views`;
// beside it one of 800x600, its workspace "3" below a panel 30 high. The workspace `focused` has
// the focus, unless one of the views has.
std::string Tree(std::vector<json> views, const std::string& focused = "1") {
    json first = Node(4, "workspace", "1", Box(40, 40, 944, 688));
    first["floating_nodes"] = std::move(views);
    bool viewFocused = false;
    for (const json& view : first["floating_nodes"]) viewFocused = viewFocused || view["focused"] == true;
    first["focused"] = !viewFocused && focused == "1";
    json second = Node(14, "workspace", "3", Box(1024, 30, 800, 570));
    second["focused"] = !viewFocused && focused == "3";
    json left = Node(3, "output", "HEADLESS-1", Box(0, 0, 1024, 768));
    left["current_workspace"] = "1";
    left["nodes"].push_back(std::move(first));
    json right = Node(13, "output", "HEADLESS-2", Box(1024, 0, 800, 600));
    right["current_workspace"] = "3";
    right["nodes"].push_back(std::move(second));
    json root = Node(1, "root", "root", Box(0, 0, 1824, 768));
    root["nodes"] = {std::move(left), std::move(right)};
    return root.dump();
}

const int kOwnPid = static_cast<int>(getpid());
const int kOtherPid = kOwnPid + 1;

// Serves get_tree with the tree set last, and keeps every command that it is given.
class PlayedSway {
public:
    PlayedSway()
        : server_([this](std::uint32_t type, const std::string& payload) {
              const std::lock_guard<std::mutex> lock(mutex_);
              if (type == kSubscribe) return FakeSwayServer::Reply{Frame(type, R"({"success":true})")};
              if (type == kRunCommand) {
                  commands_.push_back(payload);
                  return FakeSwayServer::Reply{Frame(type, R"([{"success":true}])")};
              }
              return FakeSwayServer::Reply{Frame(type, type == kGetTree ? tree_ : "[]")};
          }) {}

    void SetTree(std::string tree) {
        const std::lock_guard<std::mutex> lock(mutex_);
        tree_ = std::move(tree);
    }
    std::vector<std::string> Commands() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return commands_;
    }
    std::unique_ptr<SwayPlacement> Open() {
        return std::make_unique<SwayPlacement>(SwayIpc::Connect(server_.Path()), SwayEvents::Subscribe(server_.Path()));
    }
    FakeSwayServer& server() { return server_; }

private:
    std::mutex mutex_;
    std::string tree_ = Tree({});
    std::vector<std::string> commands_;
    FakeSwayServer server_;  // last: its threads end before the rest goes
};

// Waits (at most 5 s) for the placement's events to turn readable, as the event loop does, and
// dispatches them; false if nothing came.
bool DispatchOnceReadable(SwayPlacement& placement) {
    pollfd fd{placement.FileDescriptor(), POLLIN, 0};
    if (poll(&fd, 1, 5000) != 1) return false;
    return placement.Dispatch();
}

TEST(SwayPlacement, a_window_that_has_not_come_is_moved_once_sway_tells_it_has_and_made_sticky) {
    PlayedSway sway;
    auto placement = sway.Open();
    ASSERT_TRUE(placement);
    placement->Place("Fensterlot", 596, 496);
    EXPECT_TRUE(sway.Commands().empty()) << "moved before the window came";

    // Ours is the view of this process with that title, not another process's of the same title.
    sway.SetTree(Tree({FloatingView(6, "Info", kOwnPid, 370, 280, 284, 208),
                       FloatingView(7, "Fensterlot", kOwnPid, 318, 268, 388, 232),
                       FloatingView(8, "Fensterlot", kOtherPid, 0, 0, 388, 232)}));
    sway.server().Broadcast(Frame(kEventBit | 3, R"({"change":"new"})"));
    ASSERT_TRUE(DispatchOnceReadable(*placement)) << "no window event came";
    EXPECT_EQ(sway.Commands(), std::vector<std::string>{"[con_id=7] sticky enable, move absolute position 596 496"});

    // Placed once: a later event moves nothing.
    sway.server().Broadcast(Frame(kEventBit | 3, R"({"change":"title"})"));
    ASSERT_TRUE(DispatchOnceReadable(*placement)) << "no window event came";
    EXPECT_EQ(sway.Commands().size(), 1u);

    // A window that shows already is moved at once.
    placement->Place("Info", 40, 40);
    EXPECT_EQ(sway.Commands().back(), "[con_id=6] sticky enable, move absolute position 40 40");
}

TEST(SwayPlacement, work_area_is_the_focused_workspaces_rect_and_the_frame_that_of_our_own_views) {
    PlayedSway sway;
    auto placement = sway.Open();
    ASSERT_TRUE(placement);
    EXPECT_EQ(placement->WorkArea(), (Rect{40, 40, 984, 728}));
    sway.SetTree(Tree({}, "3"));
    EXPECT_EQ(placement->WorkArea(), (Rect{1024, 30, 1824, 600}));
    // No view to learn sway's frame from.
    EXPECT_EQ(placement->Frame(), FrameMargins{});

    // Another program's floating view tells the frame while none of ours is there; then ours does.
    json other = FloatingView(8, "Fremd", kOtherPid, 100, 100, 300, 200);
    other["focused"] = true;
    sway.SetTree(Tree({other}));
    EXPECT_EQ(placement->Frame(), (FrameMargins{2, 25, 2, 2}));
    json own = FloatingView(9, "Info", kOwnPid, 370, 280, 284, 208);
    own["window_rect"] = Box(4, 0, 276, 179);  // a border of 4
    sway.SetTree(Tree({other, own}, "3"));
    EXPECT_EQ(placement->Frame(), (FrameMargins{4, 25, 4, 4}));
    // The focused view's workspace, whichever workspace is focused besides.
    EXPECT_EQ(placement->WorkArea(), (Rect{40, 40, 984, 728}));
}

}  // namespace
}  // namespace winops::sway::testing
