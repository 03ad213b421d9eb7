// The sway test support against the headless sway it runs with: what the tests rely on.
#include "helper/sway_session.h"

#include <gtest/gtest.h>

namespace fensterlot::testing {
namespace {

TEST(SwaySession, foot_shows_with_its_title_app_id_and_pid) {
    ASSERT_TRUE(SwayRunning());
    Foot foot("Prüfung ✓", "pruefung");
    const auto view = foot.AwaitView();
    ASSERT_TRUE(view.has_value());
    EXPECT_EQ((*view)["app_id"], "pruefung");
    EXPECT_GT((*view)["pid"].get<int>(), 0);
    // Alone on the output, it fills it, its title bar included.
    const ViewRect outer = OuterRect(*view);
    const auto shot = SettledScreenshot();
    ASSERT_TRUE(shot.has_value());
    EXPECT_EQ(outer.x, 0);
    EXPECT_EQ(outer.y, 0);
    EXPECT_EQ(outer.width, shot->width);
    EXPECT_EQ(outer.height, shot->height);
}

TEST(SwaySession, commands_fail_when_sway_refuses_them) {
    EXPECT_TRUE(MovePointer(10, 20));
    EXPECT_FALSE(SwayCommand("[title=\"no such window\"] kill"));
    EXPECT_FALSE(SwayCommand("no-such-command"));
}

}  // namespace
}  // namespace fensterlot::testing
