// Before the first test: the managers asked for are up, a window manager is framing windows, and
// the connection that makes the test windows is open.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "helper/x_test_support.h"
#include "x_fixture.h"

namespace winops::x11::testing {
namespace {

class XServerReady : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_TRUE(fensterlot::testing::WaitForCompositor()) << "the compositing manager never took its selection";
        ASSERT_TRUE(fensterlot::testing::WaitForWindowManager()) << "the window manager never announced itself";
        maker_ = X11Connection::Open();
        ASSERT_TRUE(maker_) << "no X server on DISPLAY; run through scripts/with-x";
        const char* wm = std::getenv("FENSTERLOT_TEST_WM");
        if (!wm || !*wm) return;
        // openbox announces itself a moment before it handles map requests (one that arrives then
        // is lost), so one window is mapped through it first; after that it frames at once.
        MadeWindow probe(*maker_, maker_->root(), 0, 0, 20, 20);
        probe.MapAndWait();
    }

    void TearDown() override { maker_.reset(); }

    X11Connection* maker() const { return maker_.get(); }

private:
    std::unique_ptr<X11Connection> maker_;
};

// Owned by googletest, which deletes it at the end of the program.
XServerReady* const kXServerReady =
    static_cast<XServerReady*>(::testing::AddGlobalTestEnvironment(new XServerReady));

}  // namespace

X11Connection* SharedMaker() { return kXServerReady->maker(); }

}  // namespace winops::x11::testing
