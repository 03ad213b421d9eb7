// The program's choice of platform from the session's environment, where it cannot start: one
// line on stderr that says why, and exit code 1.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "helper/own_x_server.h"

namespace {

using fensterlot::testing::ChildProgram;

struct Session {
    const char* name;
    std::vector<std::string> environment;
    const char* says;  // a part of the one line
};

void PrintTo(const Session& session, std::ostream* out) { *out << session.name; }

class PlatformChoice : public testing::TestWithParam<Session> {};

TEST_P(PlatformChoice, refuses_with_one_line_that_names_the_way_out) {
    ChildProgram program(FENSTERLOT_PROGRAM, {}, GetParam().environment);
    const auto end = program.WaitForEnd(std::chrono::seconds(20));
    ASSERT_TRUE(end.has_value()) << "the program did not end";
    EXPECT_EQ(end->exitCode, 1);
    EXPECT_EQ(end->out, "");
    ASSERT_FALSE(end->err.empty());
    EXPECT_EQ(end->err.find('\n'), end->err.size() - 1) << end->err;
    EXPECT_NE(end->err.find(GetParam().says), std::string::npos) << end->err;
}

INSTANTIATE_TEST_SUITE_P(
    Program, PlatformChoice,
    testing::Values(Session{"no_session_at_all", {}, "DISPLAY ist leer"},
                    Session{"an_x_server_that_does_not_answer", {"DISPLAY=:4711"}, "antwortet nicht"},
                    // A Wayland compositor without sway's IPC, even with Xwayland's DISPLAY beside it.
                    Session{"wayland_but_not_sway", {"WAYLAND_DISPLAY=wayland-4711", "DISPLAY=:4711"},
                            "Wayland-Compositor wird nicht unterstützt"},
                    Session{"sway_that_does_not_answer",
                            {"WAYLAND_DISPLAY=/nonexistent/wayland-4711", "SWAYSOCK=/nonexistent/sway.sock"},
                            "Wayland-Compositor antwortet nicht"}),
    [](const testing::TestParamInfo<Session>& info) { return std::string(info.param.name); });

}  // namespace
