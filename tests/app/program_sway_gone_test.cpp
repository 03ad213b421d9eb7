// The real program when its headless sway dies under it: it ends with exit code 1 and one German
// line on stderr, nothing else, whether it idles or inspects. Each run kills the sway of its own
// that scripts/with-sway started for it, so that every case runs on a sway of its own.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "helper/own_x_server.h"
#include "helper/sway_session.h"
#include "program_on_sway.h"
#include "winops/sway/sway_open.h"
#include "wndpeek/form1_layout.h"

namespace {

using namespace fensterlot::testing;

// sway's process, from the name of its IPC socket: sway-ipc.UID.PID.sock.
pid_t SwayProcess() {
    const std::string socket = std::getenv("SWAYSOCK");
    const std::size_t end = socket.rfind(".sock");
    const std::size_t start = socket.rfind('.', end - 1);
    return static_cast<pid_t>(std::stol(socket.substr(start + 1, end - start - 1)));
}

class ProgramWhenSwayDies : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SwayRunning()) << "run under scripts/with-sway";
        program.emplace(FENSTERLOT_PROGRAM, std::vector<std::string>{}, SwayEnvironment());
        ASSERT_TRUE(OpenMainWindow().has_value()) << "no main window";
    }

    // Kills sway and expects the program's end, as it must be.
    void KillSwayAndExpectTheLine() {
        ASSERT_EQ(kill(SwayProcess(), SIGKILL), 0);
        const std::optional<ChildProgram::End> end = program->WaitForEnd(std::chrono::seconds(10));
        ASSERT_TRUE(end.has_value()) << "still running 10 s after sway was killed";
        EXPECT_EQ(end->exitCode, 1);
        EXPECT_EQ(end->err, "fensterlot: " + std::string(winops::sway::kSwayConnectionLostLine));
        EXPECT_EQ(end->out, "");
    }

    std::optional<ChildProgram> program;
};

TEST_F(ProgramWhenSwayDies, the_idle_program_ends_with_the_one_line) { KillSwayAndExpectTheLine(); }

// The overlay's surfaces are up and take the pointer: three connections to sway are busy.
TEST_F(ProgramWhenSwayDies, the_inspecting_program_ends_with_the_one_line) {
    // The main window may still be on its way to its corner: the start field is clicked where it
    // is now until it turns red.
    int x = 0, y = 0;
    ASSERT_TRUE(WaitFor([&] {
        const auto main = AwaitView("Fensterlot");
        if (!main) return false;
        const ViewRect inside = InsideRect(*main);
        std::tie(x, y) = ControlPoint(inside, wndpeek::Form1Layout(), "Label7");
        return ClickAt(x, y) && WaitFor(
                                    [&] {
                                        const auto shot = TakeScreenshot();
                                        return shot && shot->At(inside.x + 4, y) == 0xFF0000;
                                    },
                                    std::chrono::seconds(2));
    })) << "no click on the start field started inspection mode";
    ASSERT_TRUE(MovePointer(x - 200, y - 200));
    KillSwayAndExpectTheLine();
}

}  // namespace
