// fensterlot-info when its X server dies in the middle of a command: no false result, one line, exit code 1.
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <gtest/gtest.h>

#include <chrono>

#include <cstddef>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "helper/own_x_server.h"
#include "helper/qt_on_x.h"
#include "helper/server_death.h"
#include "helper/x_test_support.h"

namespace {

using namespace fensterlot::testing;

// The helper's windows: a top-level with a chain of nested windows inside, each one pixel smaller
// on every side, down to a last one of a single pixel that lies inside all the others.
constexpr int kChain = 2000;

struct Windows {
    std::string top;
    int deepestX, deepestY;  // the screen point of the last window of the chain
};

// What a command may have printed when its server died: the particulars nothing; the tree, which
// is written as it is walked, the beginning of the true tree in whole lines, and as JSON never a
// complete document.
enum class Output { None, TreeText, TreeJson };

// A command, and how many bytes of the server's answers it has been given when the server dies:
// a fixed point part-way through its work.
struct MidCommand {
    const char* name;
    std::vector<std::string> (*arguments)(const Windows&);
    std::size_t answerBytes;
    Output output;
};

void PrintTo(const MidCommand& command, std::ostream* out) { *out << command.name; }

const MidCommand kCommands[] = {
    // The walk is a level of the chain a round trip, each level more than a hundred bytes of answers.
    {"tree", [](const Windows&) -> std::vector<std::string> { return {"tree"}; }, 16384, Output::TreeText},
    {"tree_json", [](const Windows&) -> std::vector<std::string> { return {"--json", "tree"}; }, 16384,
     Output::TreeJson},
    {"tree_of_a_window", [](const Windows& w) -> std::vector<std::string> { return {"tree", w.top}; }, 16384,
     Output::TreeText},
    {"tree_of_a_window_json",
     [](const Windows& w) -> std::vector<std::string> { return {"--json", "tree", w.top}; }, 16384,
     Output::TreeJson},
    // The descent to the deepest window at a point is a level a round trip, 32 bytes of answer each.
    {"at", [](const Windows& w) -> std::vector<std::string> {
         return {"at", std::to_string(w.deepestX), std::to_string(w.deepestY)};
     }, 8192, Output::None},
    // The window's rectangle asked, the particulars not yet.
    {"window", [](const Windows& w) -> std::vector<std::string> { return {"window", w.top}; }, 64, Output::None},
    {"window_json", [](const Windows& w) -> std::vector<std::string> { return {"--json", "window", w.top}; }, 64,
     Output::None},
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

// The whole output of the command while the server lives.
std::string WholeOutput(const std::string& display, const std::vector<std::string>& arguments) {
    ChildProgram info(FENSTERLOT_INFO, arguments, display);
    const auto end = info.WaitForEnd(std::chrono::seconds(60));
    if (!end || end->exitCode != 0) ADD_FAILURE() << "the command failed while the server lived";
    return end ? end->out : std::string();
}

TEST_P(InfoMidCommand, ends_within_a_second_with_exit_code_1_and_one_line_and_prints_no_false_result) {
    const std::vector<std::string> arguments = GetParam().arguments(windows);
    const std::string whole = GetParam().output == Output::None ? std::string() : WholeOutput(server.Display(), arguments);
    AnswerHoldingRelay relay(server.Display(), GetParam().answerBytes);
    ChildProgram info(FENSTERLOT_INFO, arguments, relay.Display());
    ASSERT_TRUE(WaitFor([&] { return relay.HoldsAnswers() || !info.Running(); })) << "it never asked for more";
    ASSERT_TRUE(info.Running()) << "it ended with only part of the server's answers";
    if (GetParam().output == Output::None) {
        ExpectEndForServerGone(info, "fensterlot-info", server.Kill());
        return;
    }
    const auto end = ExpectEndWithTheLine(info, "fensterlot-info", server.Kill());
    ASSERT_TRUE(end);
    const std::string& part = end->out;
    ASSERT_LT(part.size(), whole.size()) << "the whole tree, though the server died before it was read";
    EXPECT_EQ(whole.compare(0, part.size(), part), 0) << "not the beginning of the tree: " << part.substr(0, 200);
    if (GetParam().output == Output::TreeText) {
        EXPECT_TRUE(part.empty() || part.back() == '\n') << "a line cut: " << part.substr(part.size() > 200 ? part.size() - 200 : 0);
    } else {
        QJsonParseError error{};
        QJsonDocument::fromJson(QByteArray::fromStdString(part), &error);
        EXPECT_NE(error.error, QJsonParseError::NoError) << "a complete document: " << part.substr(0, 200);
    }
}

INSTANTIATE_TEST_SUITE_P(XServerDies, InfoMidCommand, testing::ValuesIn(kCommands),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
