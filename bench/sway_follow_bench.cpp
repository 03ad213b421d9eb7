// The sway backend following the pointer over 200 views, against a sway socket of its own that counts: requests and bytes per pointer move within a view, per change of view and per burst of events, and the time from a move to the ring.
//
// usage: sway_follow_bench [VIEWS] [MOVES]
// The tree is one workspace of VIEWS (200) tiled views in columns, each node with the members sway
// 1.7 gives it (about 800 bytes a view, as sway's own get_tree). Each move goes as the main
// window's: the window at the point, and on a change of view its particulars read within a
// prefetch and the ring taken from the old view and drawn on the new one. Goals: no request per
// move within a view, at most one GET_TREE per burst of events; a change of view within one frame
// (17 ms). Figures are printed with their goals, never judged.
#include <nlohmann/json.hpp>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../tests/winops/sway/fake_sway_server.h"
#include "winops/sway/sway_event.h"
#include "winops/sway/sway_window_system.h"
#include "wndpeek/frame_highlighter.h"
#include "wndpeek/window_details.h"

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;
using winops::Hwnd;
using winops::sway::testing::FakeSwayServer;
using winops::sway::testing::Frame;

constexpr double kFrameMs = 17;
constexpr int kColumns = 10;
constexpr int kWidth = 1920, kHeight = 1080;

json Box(int x, int y, int width, int height) { return {{"x", x}, {"y", y}, {"width", width}, {"height", height}}; }

// A node with the members sway gives every container.
json Node(int id, const char* type, json name, json rect) {
    return {{"id", id}, {"type", type}, {"orientation", "none"}, {"percent", nullptr}, {"urgent", false},
            {"marks", json::array()}, {"focused", false}, {"layout", "splitv"}, {"border", "none"},
            {"current_border_width", 0}, {"rect", std::move(rect)}, {"deco_rect", Box(0, 0, 0, 0)},
            {"window_rect", Box(0, 0, 0, 0)}, {"geometry", Box(0, 0, 0, 0)}, {"name", std::move(name)},
            {"window", nullptr}, {"nodes", json::array()}, {"floating_nodes", json::array()},
            {"focus", json::array()}, {"fullscreen_mode", 0}, {"sticky", false}};
}

json View(int id, int x, int y, int width, int height) {
    json view = Node(id, "con", "Terminal " + std::to_string(id) + " – ~/arbeit/fensterlot",
                     Box(x, y + 25, width, height - 25));
    view["border"] = "normal";
    view["current_border_width"] = 2;
    view["deco_rect"] = Box(0, 0, width, 25);
    view["window_rect"] = Box(2, 0, width - 4, height - 27);
    view["geometry"] = Box(0, 0, width - 4, height - 27);
    view["percent"] = 0.05;
    view["pid"] = 10000 + id;
    view["app_id"] = "foot";
    view["visible"] = true;
    view["max_render_time"] = 0;
    view["shell"] = "xdg_shell";
    view["inhibit_idle"] = false;
    view["idle_inhibitors"] = {{"user", "none"}, {"application", "none"}};
    view["floating"] = "auto_off";
    view["scratchpad_state"] = "none";
    return view;
}

// The tree, and where each view lies.
struct Desktop {
    std::string json;
    std::vector<winops::Rect> views;
};

Desktop MakeDesktop(int count, int shift = 0) {
    Desktop desktop;
    json workspace = Node(4, "workspace", "1", Box(0, 0, kWidth, kHeight));
    const int perColumn = (count + kColumns - 1) / kColumns;
    int id = 100;
    for (int c = 0; c < kColumns; ++c) {
        const int x = c * kWidth / kColumns + (c == 0 ? 0 : shift), width = (c + 1) * kWidth / kColumns - x;
        json column = Node(10 + c, "con", nullptr, Box(x, 0, width, kHeight));
        for (int r = 0; r < perColumn && static_cast<int>(desktop.views.size()) < count; ++r) {
            const int y = r * kHeight / perColumn, height = (r + 1) * kHeight / perColumn - y;
            column["nodes"].push_back(View(id++, x, y, width, height));
            desktop.views.push_back({x, y, x + width, y + height});
        }
        workspace["nodes"].push_back(column);
    }
    json output = Node(3, "output", "HEADLESS-1", Box(0, 0, kWidth, kHeight));
    output["current_workspace"] = "1";
    output["nodes"].push_back(workspace);
    json root = Node(1, "root", "root", Box(0, 0, kWidth, kHeight));
    root["nodes"].push_back(output);
    desktop.json = root.dump();
    return desktop;
}

// The ring's overlay: it only notes when the ring last came.
class TimingOverlay : public winops::sway::Overlay {
public:
    bool BeginCapture(winops::sway::OverlayInput& input) override {
        input_ = &input;
        return true;
    }
    void EndCapture() override { input_ = nullptr; }
    void ShowRing(const std::vector<winops::Rect>&) override { shown = Clock::now(); }
    int FileDescriptor() const override { return -1; }
    bool Dispatch() override { return true; }
    winops::sway::OverlayInput* input_ = nullptr;
    Clock::time_point shown;
};

// The served tree, with the requests and the bytes of the replies counted.
class CountingSway {
public:
    explicit CountingSway(std::string tree)
        : tree_(std::move(tree)), server_([this](std::uint32_t type, const std::string&) {
              std::string reply = type == winops::sway::kSubscribe ? std::string(R"({"success":true})")
                                  : type == winops::sway::kGetTree ? Tree()
                                                                   : std::string("[]");
              bytes_ += reply.size() + 14;
              return FakeSwayServer::Reply{Frame(type, reply)};
          }) {}
    void Set(std::string tree) {
        std::atomic_store(&shared_, std::make_shared<const std::string>(std::move(tree)));
    }
    FakeSwayServer& server() { return server_; }
    struct Count {
        int requests = 0, trees = 0;
        long bytes = 0;
    };
    Count Now() const {
        Count c;
        c.trees = server_.Received(winops::sway::kGetTree);
        c.requests = c.trees + server_.Received(winops::sway::kGetOutputs) + server_.Received(winops::sway::kRunCommand);
        c.bytes = bytes_;
        return c;
    }

private:
    std::string Tree() {
        const auto shared = std::atomic_load(&shared_);
        return shared ? *shared : tree_;
    }
    std::string tree_;
    std::shared_ptr<const std::string> shared_;
    std::atomic<long> bytes_{0};
    FakeSwayServer server_;
};

std::uint32_t Middle(const winops::Rect& r, int dx = 0) {
    return winops::MakePointValue((r.left + r.right) / 2 + dx, (r.top + r.bottom) / 2);
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 200;
    const int moves = argc > 2 ? std::atoi(argv[2]) : 50;
    Desktop desktop = MakeDesktop(count);
    CountingSway sway(desktop.json);
    TimingOverlay overlay;
    winops::sway::SwayWindowSystem ws(winops::sway::SwayIpc::Connect(sway.server().Path()),
                                      winops::sway::SwayEvents::Subscribe(sway.server().Path()), &overlay);
    ws.SetCapture(1);
    std::printf("tree: %d views, %zu bytes\n", count, desktop.json.size());

    // The main window's step for a pointer move to `point`.
    Hwnd last = 0;
    const auto move = [&](std::uint32_t point) {
        const Hwnd hw = ws.WindowFromPoint(point);
        if (hw == last) return false;
        {
            const winops::PrefetchScope prefetch(ws, hw, winops::WindowSystem::Prefetch::Details);
            wndpeek::ReadWindowDetails(ws, hw);
        }
        wndpeek::InvertWindowFrame(ws, last);
        wndpeek::InvertWindowFrame(ws, hw);
        last = hw;
        return true;
    };
    move(Middle(desktop.views[0]));

    const auto begin = sway.Now();
    for (int i = 0; i < moves; ++i) move(Middle(desktop.views[0], i % 2 ? 3 : -3));
    const auto within = sway.Now();
    std::vector<double> times;
    for (int i = 0; i < moves; ++i) {
        const Clock::time_point start = Clock::now();
        move(Middle(desktop.views[static_cast<std::size_t>((i * 37 + 1) % count)]));
        times.push_back(std::chrono::duration<double, std::milli>(overlay.shown - start).count());
    }
    const auto changed = sway.Now();
    std::printf("per move within a view: %.2f requests (goal 0), %.0f bytes\n",
                double(within.requests - begin.requests) / moves, double(within.bytes - begin.bytes) / moves);
    std::printf("per change of view: %.2f requests, %.2f GET_TREE, %.0f bytes\n",
                double(changed.requests - within.requests) / moves, double(changed.trees - within.trees) / moves,
                double(changed.bytes - within.bytes) / moves);
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    std::printf("move to ring on a change of view: median %.2f ms, %.3f of one frame (%.0f ms)\n", median,
                median / kFrameMs, kFrameMs);

    // Bursts: a move of a view relayouts the others; sway tells three events of it.
    const int bursts = 10;
    const auto before = sway.Now();
    int told = 0;
    std::vector<double> burstTimes;
    for (int i = 0; i < bursts; ++i) {
        sway.Set(MakeDesktop(count, (i + 1) * 4).json);
        for (const char* change : {"move", "focus", "title"})
            sway.server().Broadcast(Frame(winops::sway::kWindowEvent, std::string(R"({"change":")") + change + "\"}"));
        // Timed from the moment the events are there to read, as the program's loop sees them.
        pollfd readable{ws.EventDescriptor(), POLLIN, 0};
        if (poll(&readable, 1, 5000) != 1) {
            std::printf("the burst's events never came\n");
            return 1;
        }
        const Clock::time_point start = Clock::now();
        const std::vector<winops::WindowChange> changes = ws.TakeChanges();
        told += static_cast<int>(changes.size());
        if (ws.OutlineOutdated(last)) {
            wndpeek::InvertWindowFrame(ws, last);
            wndpeek::InvertWindowFrame(ws, last);
        }
        burstTimes.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    const auto after = sway.Now();
    std::printf("per burst of 3 events: %.2f GET_TREE (goal at most 1), %.0f bytes, %.1f changes told\n",
                double(after.trees - before.trees) / bursts, double(after.bytes - before.bytes) / bursts,
                double(told) / bursts);
    std::sort(burstTimes.begin(), burstTimes.end());
    std::printf("events to ring redrawn: median %.2f ms, %.3f of one frame\n", burstTimes[burstTimes.size() / 2],
                burstTimes[burstTimes.size() / 2] / kFrameMs);
    ws.ReleaseCapture();
    return 0;
}
