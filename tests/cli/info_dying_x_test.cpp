// fensterlot-info when its X server dies in the middle of a command: no result, one line, exit code 1.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "helper/own_x_server.h"
#include "helper/qt_on_x.h"
#include "helper/server_death.h"
#include "helper/test_windows.h"

namespace {

using namespace fensterlot::testing;

// The helper's windows: a top-level with a chain of nested windows inside, each one pixel smaller
// on every side, down to a last one of a single pixel that lies inside all the others.
constexpr int kChain = 2000;

struct Windows {
    std::string top;
    int deepestX, deepestY;  // the screen point of the last window of the chain
};

// A command, and how many bytes of the server's answers it has been given when the server dies:
// a fixed point part-way through its work.
struct MidCommand {
    const char* name;
    std::vector<std::string> (*arguments)(const Windows&);
    std::size_t answerBytes;
};

void PrintTo(const MidCommand& command, std::ostream* out) { *out << command.name; }

const MidCommand kCommands[] = {
    // The walk is a level of the chain a round trip, each level more than a hundred bytes of answers.
    {"tree", [](const Windows&) -> std::vector<std::string> { return {"tree"}; }, 16384},
    {"tree_json", [](const Windows&) -> std::vector<std::string> { return {"--json", "tree"}; }, 16384},
    {"tree_of_a_window", [](const Windows& w) -> std::vector<std::string> { return {"tree", w.top}; }, 16384},
    // The descent to the deepest window at a point is a level a round trip, 32 bytes of answer each.
    {"at", [](const Windows& w) -> std::vector<std::string> {
         return {"at", std::to_string(w.deepestX), std::to_string(w.deepestY)};
     }, 8192},
    // The window's rectangle asked, the particulars not yet.
    {"window", [](const Windows& w) -> std::vector<std::string> { return {"window", w.top}; }, 64},
    {"window_json", [](const Windows& w) -> std::vector<std::string> { return {"--json", "window", w.top}; }, 64},
};

class InfoMidCommand : public testing::TestWithParam<MidCommand> {
protected:
    void SetUp() override {
        setenv("DISPLAY", server.Display().c_str(), 1);
        helper.emplace(std::vector<std::string>{"--deep", std::to_string(kChain), "--geometry", "300x200+60+60"});
        const ScreenRect deepest = Display().OuterRect(helper->Id("deep" + std::to_string(kChain - 1)));
        ASSERT_EQ(deepest.width, 1);
        windows = {std::to_string(helper->Id("top")), deepest.x, deepest.y};
    }

    OwnXServer server;
    std::optional<TestWindows> helper;
    Windows windows;
};

TEST_P(InfoMidCommand, ends_within_a_second_with_exit_code_1_and_one_line_and_prints_no_result) {
    AnswerHoldingRelay relay(server.Display(), GetParam().answerBytes);
    ChildProgram info(FENSTERLOT_INFO, GetParam().arguments(windows), relay.Display());
    ASSERT_TRUE(WaitFor([&] { return relay.HoldsAnswers() || !info.Running(); })) << "it never asked for more";
    ASSERT_TRUE(info.Running()) << "it ended with only part of the server's answers";
    ExpectEndForServerGone(info, server.Kill());
}

INSTANTIATE_TEST_SUITE_P(XServerDies, InfoMidCommand, testing::ValuesIn(kCommands),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
