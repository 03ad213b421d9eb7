// The command lines of fensterlot, fensterlot-info and fensterlot-highlight, each run as a program: the same options, words, quotes and exit codes in all three.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "program_call_cases.h"
#include "helper/own_x_server.h"

namespace {

using fensterlot::testing::Call;
using fensterlot::testing::CallCase;
using fensterlot::testing::ChildProgram;
using fensterlot::testing::ExpectAnswer;
using fensterlot::testing::kProgramNames;
using fensterlot::testing::OwnXServer;
using fensterlot::testing::Replaced;

// Starts the real executables, one test per case, and hands exit code, stdout and stderr to
// ExpectAnswer. The cases are the shared ones plus those whose outcome depends on the display
// variables. A case's calls, kProgramNames and this array are read with the same index, so all
// three must keep one order.
const std::array<std::string, 3> kProgramPaths{FENSTERLOT_PROGRAM, FENSTERLOT_INFO, FENSTERLOT_HIGHLIGHT};

class ProgramCalls : public testing::TestWithParam<CallCase> {};

TEST_P(ProgramCalls, every_program_answers_alike) {
    const CallCase& c = GetParam();
    // Declared outside the program loop so that one server serves all the programs of a case and
    // outlives each of them. It stays null when no variable mentions $X, which spares the other
    // cases a server start.
    std::unique_ptr<OwnXServer> server;
    std::vector<std::string> environment;
    for (const std::string& variable : c.environment) {
        if (variable.find("$X") != std::string::npos && !server) server = std::make_unique<OwnXServer>();
        // With a server running, DISPLAY=$X turns into DISPLAY= followed by that server's display.
        // Variables without $X pass through unchanged either way.
        environment.push_back(server ? Replaced(variable, "$X", server->Display()) : variable);
    }
    for (std::size_t i = 0; i < kProgramNames.size(); ++i) {
        // An empty slot means the case doesn't apply to this program, as with watch, which only
        // fensterlot-info is called with.
        if (!c.calls[i]) continue;
        SCOPED_TRACE(kProgramNames[i]);
        ChildProgram run(kProgramPaths[i], c.calls[i]->arguments, environment);
        const auto end = run.WaitForEnd(std::chrono::seconds(20));
        // Must come before end is dereferenced below. A failed ASSERT leaves the test body, so the
        // case's remaining programs aren't run after a timeout.
        ASSERT_TRUE(end.has_value()) << "the program did not end within 20 s";
        ExpectAnswer(c, kProgramNames[i], *c.calls[i], end->exitCode, end->out, end->err);
    }
}

// Where no window system can be reached: the variable, its value and how to set it.
std::vector<CallCase> CallsOnLinux() {
    std::vector<CallCase> cases = fensterlot::testing::CallsWithoutWindowSystem();
    // These calls are well formed but can't be carried out, so they expect exit code 1 and no
    // usage lines, where the wrong calls among the shared cases expect 2 with usage. The expected
    // texts may be fragments, because ExpectAnswer searches for them anywhere in the first line of
    // stderr. That lets the Wayland texts stop at /tmp/, before the part of the path that differs
    // between runs. An empty environment list leaves DISPLAY unset.
    const std::vector<CallCase> sessions{
        CallCase{"no_display_set", {}, 1, "", false,
                 {Call{{}, "DISPLAY ist nicht gesetzt; in einer grafischen Sitzung starten oder DISPLAY auf"},
                  Call{{"tree"}, "DISPLAY ist nicht gesetzt; in einer grafischen Sitzung starten oder DISPLAY auf"},
                  Call{{"1"}, "DISPLAY ist nicht gesetzt; in einer grafischen Sitzung starten oder DISPLAY auf"}}},
        CallCase{"display_that_does_not_answer", {"DISPLAY=:4711"}, 1, "", false,
                 {Call{{}, "die X-Anzeige DISPLAY=:4711 antwortet nicht"},
                  Call{{"window", "1"}, "die X-Anzeige DISPLAY=:4711 antwortet nicht"},
                  Call{{"1", "0.5"}, "die X-Anzeige DISPLAY=:4711 antwortet nicht"}}},
        // A Wayland compositor without sway's IPC, with Xwayland's DISPLAY beside it: the
        // highlighter draws on X alone. sway's socket is looked for in the runtime directory
        // (the test's own, empty).
        CallCase{"wayland_but_not_sway", {"WAYLAND_DISPLAY=wayland-4711", "DISPLAY=:4711"}, 1, "", false,
                 {Call{{}, "(WAYLAND_DISPLAY=wayland-4711, SWAYSOCK ist nicht gesetzt, in XDG_RUNTIME_DIR=/tmp/"},
                  Call{{"tree"}, "(WAYLAND_DISPLAY=wayland-4711, SWAYSOCK ist nicht gesetzt, in XDG_RUNTIME_DIR=/tmp/"},
                  Call{{"1"}, "die X-Anzeige DISPLAY=:4711 antwortet nicht"}}},
        CallCase{"sway_that_does_not_answer",
                 {"WAYLAND_DISPLAY=/nonexistent/wayland-4711", "SWAYSOCK=/nonexistent/sway.sock"}, 1, "", false,
                 {Call{{}, "Wayland-Compositor antwortet nicht"},
                  Call{{"tree"}, "sway antwortet nicht an SWAYSOCK=/nonexistent/sway.sock; "},
                  Call{{"1"}, "DISPLAY ist nicht gesetzt"}}},
        CallCase{"no_such_window", {"DISPLAY=$X"}, 1, "", false,
                 {std::nullopt, Call{{"window", "0x7ffffff0"}, "kein Fenster mit dem Handle »0x7ffffff0«"},
                  Call{{"0x7ffffff0", "1"}, "kein Fenster mit dem Handle »0x7ffffff0«"}}},
        CallCase{"watch_of_no_such_window", {"DISPLAY=$X"}, 1, "", false,
                 {std::nullopt, Call{{"watch", "0x7ffffff0"}, "kein Fenster mit dem Handle »0x7ffffff0«"},
                  std::nullopt}},
        CallCase{"watch_without_display", {}, 1, "", false,
                 {std::nullopt,
                  Call{{"--json", "watch"}, "DISPLAY ist nicht gesetzt; in einer grafischen Sitzung starten oder"},
                  std::nullopt}},
    };
    cases.insert(cases.end(), sessions.begin(), sessions.end());
    return cases;
}

// The case name becomes part of the test name. A name added in CallsOnLinux must therefore differ
// from the shared ones too, and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ProgramCalls, testing::ValuesIn(CallsOnLinux()),
                         [](const testing::TestParamInfo<CallCase>& info) { return std::string(info.param.name); });

}  // namespace
