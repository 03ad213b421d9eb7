// Window churn for the helper: windows made, mapped, restacked, moved and destroyed at a steady rate in one region.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>

namespace fensterlot::testing {

struct ChurnPlan {
    double seconds = 10;         // the churn ends after this long at the latest
    int operationsPerSecond = 1000;
    std::uint32_t seed = 1;      // the same seed, the same operations in the same order
    long operations = 0;         // it ends after this many at the latest; 0: no such limit
};

// A region of the screen, in root coordinates.
struct ChurnRegion {
    int x = 0, y = 0, width = 0, height = 0;
};

// Churns windows inside `region` until the plan's time or its operations are up or `stop` says so
// (asked between batches). Half of the windows are children of `parent` (whose inside starts at the region's
// top-left corner), half override-redirect children of the root, so that restacking reaches the
// top of the screen's stacking order too. Each window paints itself through its background.
// Once a batch has been sent it waits for the server to have done it, so that the rate is what the
// server carries out. Gives the number of operations done; the windows stay until the connection
// closes.
long Churn(xcb_connection_t* c, xcb_screen_t* screen, xcb_window_t parent, const ChurnRegion& region,
           const ChurnPlan& plan, const std::function<bool()>& stop);

}  // namespace fensterlot::testing
