// Before the first test: the managers asked for are up, and a window manager is framing windows.
#include <gtest/gtest.h>

#include <cstdlib>

#include "helper/test_windows.h"
#include "x_fixture.h"

namespace winops::x11::testing {
namespace {

// openbox announces itself a moment before it handles map requests (one that arrives then is
// lost), so once it is announced one window is mapped through it; after that it frames at once.
class WindowManagerReady : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_TRUE(fensterlot::testing::WaitForCompositor()) << "the compositing manager never took its selection";
        ASSERT_TRUE(fensterlot::testing::WaitForWindowManager()) << "the window manager never announced itself";
        const char* wm = std::getenv("FENSTERLOT_TEST_WM");
        if (!wm || !*wm) return;
        auto maker = X11Connection::Open();
        ASSERT_TRUE(maker);
        MadeWindow probe(*maker, maker->root(), 0, 0, 20, 20);
        probe.MapAndWait();
    }
};

[[maybe_unused]] ::testing::Environment* const kWindowManagerReady =
    ::testing::AddGlobalTestEnvironment(new WindowManagerReady);

}  // namespace
}  // namespace winops::x11::testing
