// The IPC client against a socket of the test's own: replies past events, and clean failures when sway hangs up, falls silent or talks nonsense.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "fake_sway_server.h"
#include "winops/sway/sway_events.h"
#include "winops/sway/sway_ipc.h"

namespace winops::sway::testing {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kShortTimeout = 300ms;

TEST(SwayIpc, reply_comes_back_past_the_events_before_it) {
    FakeSwayServer server([](std::uint32_t type, const std::string& payload) {
        return FakeSwayServer::Reply{Frame(kEventBit | 3, R"({"change":"focus"})") + Frame(type, "[" + payload + "]")};
    });
    auto ipc = SwayIpc::Connect(server.Path());
    ASSERT_TRUE(ipc);
    EXPECT_EQ(ipc->Ask(kGetTree, "x"), "[x]");
    EXPECT_EQ(ipc->Ask(kRunCommand, "Fenster Äöü ✓"), "[Fenster Äöü ✓]");
    EXPECT_FALSE(ipc->Broken());
}

TEST(SwayIpc, no_connection_where_no_one_listens) {
    EXPECT_FALSE(SwayIpc::Connect("/nonexistent/sway-ipc.sock"));
    EXPECT_FALSE(SwayIpc::Connect(""));
    EXPECT_FALSE(SwayIpc::Connect(std::string(200, 'x')));  // longer than a socket path can be
}

// Each way sway can fail a reply: the connection breaks, the call returns within the timeout,
// and every later call fails at once without asking.
struct Failure {
    const char* name;
    FakeSwayServer::Reply reply;
};

void PrintTo(const Failure& f, std::ostream* os) { *os << f.name; }

class SwayIpcFailure : public ::testing::TestWithParam<Failure> {};

TEST_P(SwayIpcFailure, breaks_the_connection_for_good) {
    FakeSwayServer server([reply = GetParam().reply](std::uint32_t, const std::string&) { return reply; });
    auto ipc = SwayIpc::Connect(server.Path(), kShortTimeout);
    ASSERT_TRUE(ipc);
    EXPECT_EQ(ipc->Ask(kGetTree), std::nullopt);
    EXPECT_TRUE(ipc->Broken());
    EXPECT_EQ(ipc->Ask(kGetTree), std::nullopt);
    EXPECT_EQ(server.Received(kGetTree), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, SwayIpcFailure,
    ::testing::Values(Failure{"hangs_up_mid_reply", {Frame(kGetTree, R"({"id":1,"nodes":[]})").substr(0, 20), true}},
                      Failure{"hangs_up_mid_header", {std::string("i3-ip"), true}},
                      Failure{"hangs_up_without_reply", {std::string(), true}},
                      Failure{"falls_silent_mid_reply", {Frame(kGetTree, "{}").substr(0, 15), false}},
                      Failure{"falls_silent", {std::string(), false}},
                      Failure{"wrong_magic", {std::string("i4-ipc") + Frame(kGetTree, "{}").substr(6), false}},
                      Failure{"reply_to_another_message", {Frame(kGetOutputs, "[]"), false}}),
    [](const ::testing::TestParamInfo<Failure>& info) { return std::string(info.param.name); });

TEST(SwayEvents, an_event_tells_of_a_change_once) {
    FakeSwayServer server([](std::uint32_t type, const std::string&) {
        return FakeSwayServer::Reply{Frame(type, type == kSubscribe ? R"({"success":true})" : "{}")};
    });
    auto events = SwayEvents::Subscribe(server.Path());
    ASSERT_TRUE(events);
    EXPECT_FALSE(events->Changed());
    server.Broadcast(Frame(kEventBit | 3, R"({"change":"new"})"));
    // The event arrives when it arrives; the test waits for it and for nothing else.
    bool changed = false;
    for (int tries = 0; tries < 500 && !changed; ++tries) {
        changed = events->Changed();
        if (!changed) std::this_thread::sleep_for(2ms);
    }
    EXPECT_TRUE(changed);
    EXPECT_FALSE(events->Changed());
}

TEST(SwayEvents, refused_subscription_gives_none) {
    FakeSwayServer server([](std::uint32_t type, const std::string&) {
        return FakeSwayServer::Reply{Frame(type, R"({"success":false})")};
    });
    EXPECT_FALSE(SwayEvents::Subscribe(server.Path()));
}

}  // namespace
}  // namespace winops::sway::testing
