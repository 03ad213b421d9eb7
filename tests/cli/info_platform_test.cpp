// fensterlot-info's choice of window system from the environment.
#include "cli/info_platform.h"

#include <gtest/gtest.h>

namespace cli {
namespace {

// Checks which backend ChooseInfoBackend picks for a Wayland display and a sway socket, both
// handed over as arguments, so that the environment of the test process plays no part.
struct Choice {
    // A null pointer stands for a variable that is not set and "" for one set but empty; both must
    // lead to the same choice.
    const char* waylandDisplay;
    const char* swaySock;
    InfoBackend backend;
};

class InfoBackendChoice : public ::testing::TestWithParam<Choice> {};

TEST_P(InfoBackendChoice, follows_the_variables_set) {
    EXPECT_EQ(ChooseInfoBackend(GetParam().waylandDisplay, GetParam().swaySock), GetParam().backend);
}

// The socket matters only once a Wayland display is named.
INSTANTIATE_TEST_SUITE_P(Environment, InfoBackendChoice,
                         ::testing::Values(Choice{"wayland-1", "/run/user/1000/sway-ipc.sock", InfoBackend::Sway},
                                           Choice{"wayland-1", nullptr, InfoBackend::UnsupportedWayland},
                                           Choice{"wayland-1", "", InfoBackend::UnsupportedWayland},
                                           // sway's socket without a Wayland display: an X session.
                                           Choice{nullptr, "/run/user/1000/sway-ipc.sock", InfoBackend::X11},
                                           Choice{"", "/run/user/1000/sway-ipc.sock", InfoBackend::X11},
                                           Choice{nullptr, nullptr, InfoBackend::X11}));

}  // namespace
}  // namespace cli
