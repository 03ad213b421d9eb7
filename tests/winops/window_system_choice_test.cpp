// The choice of window system from the session's environment, which both programs follow.
#include "winops/window_system_choice.h"

#include <gtest/gtest.h>

namespace winops {
namespace {

struct Choice {
    const char* waylandDisplay;
    const char* swaySock;
    SessionWindowSystem kind;
};

class WindowSystemChoice : public ::testing::TestWithParam<Choice> {};

TEST_P(WindowSystemChoice, follows_the_variables_set) {
    EXPECT_EQ(ChooseWindowSystem(GetParam().waylandDisplay, GetParam().swaySock), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(Environment, WindowSystemChoice,
                         ::testing::Values(Choice{"wayland-1", "/run/user/1000/sway-ipc.sock", SessionWindowSystem::Sway},
                                           Choice{"wayland-1", nullptr, SessionWindowSystem::OtherWayland},
                                           Choice{"wayland-1", "", SessionWindowSystem::OtherWayland},
                                           // sway's socket without a Wayland display: an X session.
                                           Choice{nullptr, "/run/user/1000/sway-ipc.sock", SessionWindowSystem::X11},
                                           Choice{"", "/run/user/1000/sway-ipc.sock", SessionWindowSystem::X11},
                                           Choice{nullptr, nullptr, SessionWindowSystem::X11}));

}  // namespace
}  // namespace winops
