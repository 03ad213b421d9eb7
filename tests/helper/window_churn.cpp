// Window churn for the helper: windows made, mapped, restacked, moved and destroyed at a steady rate in one region.
#include "helper/window_churn.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

namespace fensterlot::testing {
namespace {

using Clock = std::chrono::steady_clock;

// The client's own record of a window it made. Nothing is read back from the server, so `mapped`
// has to change with each map or unmap request, and `onRoot` tells which origin the window's
// position is counted from.
struct ChurnWindow {
    xcb_window_t id;
    bool onRoot;
    bool mapped;
};

// Keeps between these many windows alive.
constexpr std::size_t fewestWindows = 4;
constexpr std::size_t mostWindows = 48;

// Holds no claim on the server's side: it has no destructor that destroys windows, and it borrows
// the connection. A copy would name the same window ids, hence no copying.
class Churner {
public:
    Churner(xcb_connection_t* c, xcb_screen_t* screen, xcb_window_t parent, const ChurnRegion& region,
            std::uint32_t seed)
        : c_(c), screen_(screen), parent_(parent), region_(region), random_(seed) {}
    Churner(const Churner&) = delete;
    Churner& operator=(const Churner&) = delete;

    // One random operation. The first two checks keep the count in bounds and also make sure
    // Pick() has something to choose from. Otherwise, of 100 draws, 0-19 create, 20-37 destroy,
    // 38-61 move, 62-83 restack and 84-99 map or unmap.
    void Step() {
        if (windows_.size() < fewestWindows) return Create();
        if (windows_.size() >= mostWindows) return Destroy(Pick());
        const int kind = Uniform(0, 99);
        if (kind < 20) return Create();
        if (kind < 38) return Destroy(Pick());
        if (kind < 62) return Move(Pick());
        if (kind < 84) return Restack(Pick());
        return ToggleMapped(Pick());
    }

private:
    // Both ends are included. Every random choice comes from the one generator, so adding,
    // dropping or reordering a draw changes all operations after it for the same seed.
    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    // Needs at least one window: with none the range would run from 0 to -1, which the
    // distribution does not allow.
    std::size_t Pick() { return static_cast<std::size_t>(Uniform(0, static_cast<int>(windows_.size()) - 1)); }

    // A rectangle inside the region, relative to its top-left corner.
    xcb_rectangle_t Rectangle() {
        // For a region 300 wide the width is 8 to 150, and the left edge then 0 to 300 minus that
        // width. The max calls keep each range's low end from passing its high end in a tiny
        // region.
        const int width = Uniform(8, std::max(8, region_.width / 2));
        const int height = Uniform(8, std::max(8, region_.height / 2));
        return {static_cast<std::int16_t>(Uniform(0, std::max(0, region_.width - width))),
                static_cast<std::int16_t>(Uniform(0, std::max(0, region_.height - height))),
                static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height)};
    }

    // Root children are placed in root coordinates and need the region's corner added; children of
    // `parent` already count from that corner.
    std::int16_t Offset(const ChurnWindow& w, bool vertical) const {
        return static_cast<std::int16_t>(w.onRoot ? (vertical ? region_.y : region_.x) : 0);
    }

    void Create() {
        static constexpr std::uint32_t colours[] = {0xC03030, 0x30A040, 0x3050C0, 0xE0C020,
                                                    0x20B0B0, 0xB040B0, 0xF0F0F0, 0x101010};
        ChurnWindow w{xcb_generate_id(c_), Uniform(0, 1) == 1, true};
        const xcb_rectangle_t r = Rectangle();
        // The values must stand in the order of the mask's bits: background, border,
        // override-redirect. Override-redirect keeps a window manager from intercepting the root
        // children's map and configure requests.
        const std::uint32_t values[] = {colours[Uniform(0, 7)], 0x000000, w.onRoot ? 1u : 0u};
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, w.id, w.onRoot ? screen_->root : parent_,
                          static_cast<std::int16_t>(r.x + Offset(w, false)),
                          static_cast<std::int16_t>(r.y + Offset(w, true)), r.width, r.height,
                          static_cast<std::uint16_t>(Uniform(0, 2)), XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT,
                          values);
        xcb_map_window(c_, w.id);
        windows_.push_back(w);
    }

    void Destroy(std::size_t i) {
        xcb_destroy_window(c_, windows_[i].id);
        // The last window fills the gap, as the list's order means nothing; it is not the stacking
        // order.
        windows_[i] = windows_.back();
        windows_.pop_back();
    }

    void Move(std::size_t i) {
        const ChurnWindow& w = windows_[i];
        const xcb_rectangle_t r = Rectangle();
        const std::uint32_t values[] = {static_cast<std::uint32_t>(r.x + Offset(w, false)),
                                        static_cast<std::uint32_t>(r.y + Offset(w, true)), r.width, r.height};
        xcb_configure_window(c_, w.id,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT,
                             values);
    }

    // No sibling is named, so the window goes to the bottom (one time in three) or the top of all
    // its siblings.
    void Restack(std::size_t i) {
        const std::uint32_t mode[] = {Uniform(0, 2) == 0 ? std::uint32_t{XCB_STACK_MODE_BELOW}
                                                         : std::uint32_t{XCB_STACK_MODE_ABOVE}};
        xcb_configure_window(c_, windows_[i].id, XCB_CONFIG_WINDOW_STACK_MODE, mode);
    }

    void ToggleMapped(std::size_t i) {
        ChurnWindow& w = windows_[i];
        if (w.mapped) {
            xcb_unmap_window(c_, w.id);
        } else {
            xcb_map_window(c_, w.id);
        }
        w.mapped = !w.mapped;
    }

    xcb_connection_t* c_;
    xcb_screen_t* screen_;
    xcb_window_t parent_;
    ChurnRegion region_;
    std::mt19937 random_;
    std::vector<ChurnWindow> windows_;
};

}  // namespace

long Churn(xcb_connection_t* c, xcb_screen_t* screen, xcb_window_t parent, const ChurnRegion& region,
           const ChurnPlan& plan, const std::function<bool()>& stop) {
    Churner churner(c, screen, parent, region, plan.seed);
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(plan.seconds));
    // At most a tenth of a second's operations in one batch: a server that falls behind is not flooded.
    const long batchLimit = std::max(1, plan.operationsPerSecond / 10);
    long done = 0;
    for (;;) {
        const auto now = Clock::now();
        if (now >= end || stop() || (plan.operations > 0 && done >= plan.operations)) return done;
        const double elapsed = std::chrono::duration<double>(now - start).count();
        // Work is due by the time since the start, not since the last batch, so delays are caught
        // up. At 1000 a second, 50 ms in, 50 are due; with 30 done, 20 follow.
        const long due = static_cast<long>(elapsed * plan.operationsPerSecond);
        if (due <= done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        long n = std::min(due - done, batchLimit);
        // Trims the last batch so that the count never passes the plan's limit.
        if (plan.operations > 0) n = std::min(n, plan.operations - done);
        for (; n > 0; --n, ++done) churner.Step();
        // A round trip: the batch has been carried out. Errors and events are of no interest.
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) std::free(event);
        // On a broken connection the round trip no longer waits, so the loop would go on counting
        // operations that reach no server.
        if (xcb_connection_has_error(c)) return done;
    }
}

}  // namespace fensterlot::testing
