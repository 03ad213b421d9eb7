// fensterlot-info's round trips through a counting relay: every command's start on an empty server, a tree of known depth walked by tree and find, props of a window, the watch's start.
#include <signal.h>
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "helper/own_x_server.h"
#include "helper/waiting.h"
#include "helper/x_clients_relay.h"
#include "helper/x_test_support.h"

namespace {

using fensterlot::testing::ChildProgram;
using fensterlot::testing::OwnXServer;
using fensterlot::testing::TestWindows;
using fensterlot::testing::WaitFor;
using fensterlot::testing::XClientsRelay;

// The connection's set-up is a round trip of its own (xcb_connect waits for its answer), but
// XClientsRelay counts none for it: its answer is no reply to a request (a client that only
// connects and hangs up counts 0; xwininfo -root -tree on an empty server counts 3). Every budget
// below is the program's whole start, the set-up included, so the relay's count may be one less.
constexpr long kSetUp = 1;
constexpr long kStartBudget = 3;

// One server for the whole binary: the empty screen's cases run first, on a server where no client
// window exists; the tree's case makes its windows and takes them away again.
class Server : public testing::Environment {
public:
    void SetUp() override {
        server_ = std::make_unique<OwnXServer>();
        setenv("DISPLAY", server_->Display().c_str(), 1);  // for the window maker
        relay_ = std::make_unique<XClientsRelay>(server_->Display());
        xcb_connection_t* c = xcb_connect(server_->Display().c_str(), nullptr);
        ASSERT_EQ(xcb_connection_has_error(c), 0);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        xcb_disconnect(c);
    }
    void TearDown() override {
        relay_.reset();
        server_.reset();
    }
    static XClientsRelay& Relay() { return *relay_; }
    static xcb_window_t Root() { return root_; }

private:
    static inline std::unique_ptr<OwnXServer> server_;
    static inline std::unique_ptr<XClientsRelay> relay_;
    static inline xcb_window_t root_ = 0;
};

struct InfoRun {
    int exitCode = -1;
    std::string out;
    std::string err;
    long roundTrips = -1;  // the relay's count: the set-up not included
};

// Runs fensterlot-info through the relay to its end, with the round trips its connection made.
InfoRun RunInfo(const std::vector<std::string>& arguments) {
    XClientsRelay& relay = Server::Relay();
    const std::size_t number = relay.Connections();
    ChildProgram info(FENSTERLOT_INFO, arguments, relay.Display());
    const auto end = info.WaitForEnd(std::chrono::seconds(20));
    InfoRun run;
    if (!end) {
        ADD_FAILURE() << "fensterlot-info did not end within 20 s";
        return run;
    }
    run.exitCode = end->exitCode;
    run.out = end->out;
    run.err = end->err;
    EXPECT_TRUE(WaitFor([&] { return relay.Of(number).ended; }, std::chrono::seconds(5)))
        << "the relay never saw the program's connection end";
    EXPECT_EQ(relay.Connections(), number + 1) << "one connection a run";
    run.roundTrips = relay.Of(number).roundTrips;
    return run;
}

std::string Decimal(xcb_window_t id) { return std::to_string(id); }

// Whether a line of `out` holds the window's id, in decimal as the handle texts give it.
bool HasLineWith(const std::string& out, xcb_window_t id) {
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (line.find(Decimal(id)) != std::string::npos) return true;
    return false;
}

struct StartCase {
    const char* name;
    std::vector<std::string> arguments;  // "ROOT" stands for the root's id
    long budget = kStartBudget;
};

const std::vector<StartCase> kStartCases = {
    {"tree", {"tree"}},
    {"tree_json", {"tree", "--json"}},
    {"window", {"window", "ROOT"}},
    {"window_json", {"window", "--json", "ROOT"}},
    {"at", {"at", "0", "0"}},
    {"at_json", {"at", "--json", "0", "0"}},
    {"ancestors", {"ancestors", "ROOT"}},
    {"ancestors_json", {"ancestors", "--json", "ROOT"}},
    {"find", {"find", "--all", "--pid", "1"}},
    // One more: the pointer's place is asked before the window there.
    {"pointer", {"pointer"}, kStartBudget + 1},
    {"pointer_json", {"pointer", "--json"}, kStartBudget + 1},
};

TEST(InfoRoundTrips, every_command_starts_on_an_empty_server_within_its_budget_and_names_the_root) {
    for (const StartCase& c : kStartCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments = c.arguments;
        for (std::string& a : arguments)
            if (a == "ROOT") a = Decimal(Server::Root());
        const InfoRun run = RunInfo(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        if (c.arguments.front() != "find") {
            EXPECT_TRUE(HasLineWith(run.out, Server::Root())) << run.out;
        }
        EXPECT_LE(run.roundTrips + kSetUp, c.budget) << "relay's count " << run.roundTrips;
        std::printf("%-15s %ld round trips, the set-up included\n", c.name, run.roundTrips + kSetUp);
    }
}

// The watch's start: until it waits for the first event, the server quiet and the program still there.
TEST(InfoRoundTrips, the_watch_starts_on_an_empty_server_within_three_round_trips) {
    XClientsRelay& relay = Server::Relay();
    const std::size_t number = relay.Connections();
    ChildProgram info(FENSTERLOT_INFO, {"watch"}, relay.Display());
    ASSERT_TRUE(WaitFor([&] { return relay.Of(number).connected; })) << "the watch never connected";
    ASSERT_TRUE(relay.AwaitQuiet(std::chrono::milliseconds(300), std::chrono::seconds(20)))
        << "the watch's connection never went quiet";
    ASSERT_TRUE(info.Running()) << info.ErrSoFar();
    const long roundTrips = relay.Of(number).roundTrips;
    info.Signal(SIGTERM);
    const auto end = info.WaitForEnd(std::chrono::seconds(20));
    ASSERT_TRUE(end) << "the watch did not end on SIGTERM";
    EXPECT_EQ(end->exitCode, 0) << end->err;
    EXPECT_LE(roundTrips + kSetUp, kStartBudget) << "relay's count " << roundTrips;
    std::printf("watch start     %ld round trips, the set-up included\n", roundTrips + kSetUp);
}

// Top, three children and a chain of five below it: six levels, the deepest window five below
// the top. However the walk goes, a level costs no more than a round trip, and the start no more
// than the commands' start.
TEST(InfoRoundTrips, a_tree_of_depth_five_costs_at_most_a_round_trip_a_level_and_the_start_and_props_three) {
    constexpr long kDepth = 5;
    TestWindows windows({"--children", "3", "--deep", std::to_string(kDepth), "--geometry", "200x150+10+10"});
    for (const bool json : {false, true}) {
        SCOPED_TRACE(json ? "json" : "text");
        std::vector<std::string> arguments{"tree", Decimal(windows.Id("top"))};
        if (json) arguments.insert(arguments.begin() + 1, "--json");
        const InfoRun run = RunInfo(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        for (const char* name : {"top", "child2", "deep0", "deep4"})
            EXPECT_TRUE(HasLineWith(run.out, windows.Id(name))) << name << " missing from:\n" << run.out;
        EXPECT_LE(run.roundTrips + kSetUp, kDepth + kStartBudget) << "relay's count " << run.roundTrips;
        std::printf("tree TOP%s %ld round trips, the set-up included\n", json ? " --json" : "", run.roundTrips + kSetUp);
    }
    // find walks the whole tree, the root's level above the top's, in the same pipelined walk.
    const InfoRun found = RunInfo({"find", "--all", "--pid", std::to_string(windows.Pid())});
    EXPECT_EQ(found.exitCode, 0) << found.err;
    EXPECT_TRUE(HasLineWith(found.out, windows.Id("deep4"))) << found.out;
    EXPECT_LE(found.roundTrips + kSetUp, kDepth + 1 + kStartBudget) << "relay's count " << found.roundTrips;
    std::printf("find --all --pid %ld round trips, the set-up included\n", found.roundTrips + kSetUp);
    // props asks everything of a window in three round trips, however many properties it has.
    const InfoRun props = RunInfo({"props", Decimal(windows.Id("top"))});
    EXPECT_EQ(props.exitCode, 0) << props.err;
    EXPECT_NE(props.out.find("WM_NAME("), std::string::npos) << props.out;
    EXPECT_LE(props.roundTrips, 3) << "besides the set-up";
    std::printf("props TOP %ld round trips, the set-up included\n", props.roundTrips + kSetUp);
    windows.Stop();
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new Server);  // gtest owns it
    return RUN_ALL_TESTS();
}
