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
#include "winops/sway/sway_reply_check.h"
#include "winops/sway/sway_tree.h"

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
    EXPECT_EQ(ipc->Failure(), IpcFailure::Lost);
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

// What every reply is made before anyone parses it: well-formed UTF-8, no escape of half a
// surrogate pair; the rest as sway sent it.
struct Repair {
    const char* name;
    std::string sent;
    std::string read;
};

void PrintTo(const Repair& r, std::ostream* os) { *os << r.name; }

class SwayReplyRepair : public ::testing::TestWithParam<Repair> {};

TEST_P(SwayReplyRepair, reads_as_repaired) {
    const std::string sent = GetParam().sent;
    FakeSwayServer server([&sent](std::uint32_t type, const std::string&) { return FakeSwayServer::Reply{Frame(type, sent)}; });
    auto ipc = SwayIpc::Connect(server.Path());
    ASSERT_TRUE(ipc);
    EXPECT_EQ(ipc->Ask(kGetTree), GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, SwayReplyRepair,
    ::testing::Values(Repair{"latin1_title", "{\"name\":\"M\xfcller\"}", "{\"name\":\"M\uFFFDller\"}"},
                      Repair{"cut_sequence_and_stray_byte", "[\"\xe2\x9c\", \"\x80\"]", "[\"\uFFFD\", \"\uFFFD\"]"},
                      Repair{"lone_high_surrogate", R"(["\ud800x", "\uD83Dz"])", R"(["\ufffdx", "\ufffdz"])"},
                      Repair{"lone_low_surrogate_and_high_at_the_end", R"(["\udc00", "\ud800"])", R"(["\ufffd", "\ufffd"])"},
                      Repair{"two_highs", R"(["\ud800\ud83d\ude00"])", R"(["\ufffd\ud83d\ude00"])"},
                      Repair{"well_formed_passes", R"(["\ud83d\ude00 \u00fc \\ud800", "Äöü ✓"])", R"(["\ud83d\ude00 \u00fc \\ud800", "Äöü ✓"])"}),
    [](const ::testing::TestParamInfo<Repair>& info) { return std::string(info.param.name); });

// One bad title never costs the tree: the view keeps its place, its title with U+FFFD.
TEST(SwayReplyRepair, bad_titles_leave_the_tree_whole) {
    FakeSwayServer server([](std::uint32_t type, const std::string&) {
        return FakeSwayServer::Reply{Frame(type, "{\"id\":1,\"type\":\"root\",\"nodes\":[{\"id\":2,\"name\":\"M\xfcller\"},"
                                                  "{\"id\":3,\"name\":\"a\\udc01b\"}]}")};
    });
    auto ipc = SwayIpc::Connect(server.Path());
    ASSERT_TRUE(ipc);
    const std::optional<std::string> json = ipc->Ask(kGetTree);
    ASSERT_TRUE(json);
    const std::optional<SwayTree> tree = SwayTree::Parse(*json);
    ASSERT_TRUE(tree);
    ASSERT_TRUE(tree->Find(2) && tree->Find(3));
    EXPECT_EQ(tree->Find(2)->name, "M\uFFFDller");
    EXPECT_EQ(tree->Find(3)->name, "a\uFFFDb");
}

// Nesting `depth` deep: arrays within arrays.
// An array's `count` elements, each a 0 (`count` values as the bound counts them, with the array).
std::string Values(long count) {
    std::string out = "0";
    for (long i = 1; i < count; ++i) out += ",0";
    return out;
}

std::string Nested(int depth) { return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']'); }

// A reply past the bounds is refused before it is parsed: the connection breaks, saying why.
struct Bound {
    const char* name;
    std::string bytes;  // what sway sends back
    bool taken;
};

void PrintTo(const Bound& b, std::ostream* os) { *os << b.name; }

class SwayReplyBounds : public ::testing::TestWithParam<Bound> {};

TEST_P(SwayReplyBounds, refuses_what_lies_past_them) {
    FakeSwayServer server([bytes = GetParam().bytes](std::uint32_t, const std::string&) { return FakeSwayServer::Reply{bytes}; });
    auto ipc = SwayIpc::Connect(server.Path());
    ASSERT_TRUE(ipc);
    const std::optional<std::string> reply = ipc->Ask(kGetTree);
    EXPECT_EQ(reply.has_value(), GetParam().taken);
    EXPECT_EQ(ipc->Failure(), GetParam().taken ? IpcFailure::None : IpcFailure::OverLimit);
}

std::string Header(std::uint32_t length) { return Frame(kGetTree, "").substr(0, 6) + std::string(reinterpret_cast<const char*>(&length), 4) + std::string("\x04\0\0\0", 4); }

INSTANTIATE_TEST_SUITE_P(
    Replies, SwayReplyBounds,
    ::testing::Values(Bound{"deepest_taken", Frame(kGetTree, Nested(kDeepestNesting)), true},
                      Bound{"one_level_too_deep", Frame(kGetTree, "{\"a\":" + Nested(kDeepestNesting) + "}"), false},
                      // Counted without recursion: the sanitizers' build runs this too.
                      Bound{"200000_levels", Frame(kGetTree, Nested(200000)), false},
                      Bound{"brackets_in_strings_are_no_nesting", Frame(kGetTree, "[\"" + std::string(5000, '[') + "\\\"\"]"), true},
                      Bound{"largest_announced", Header(kLargestPayload + 1), false},
                      // Flat but many: what the parser would build, not the bytes, is bounded.
                      Bound{"most_values_taken", Frame(kGetTree, "[" + Values(kMostValues) + "]"), true},
                      Bound{"one_value_too_many", Frame(kGetTree, "[" + Values(kMostValues + 1) + "]"), false},
                      Bound{"commas_in_strings_are_no_values", Frame(kGetTree, "[\"" + std::string(kMostValues, ',') + "\"]"), true}),
    [](const ::testing::TestParamInfo<Bound>& info) { return std::string(info.param.name); });

// A tree of containers nested some hundreds deep is still read whole.
TEST(SwayReplyBounds, deep_tree_of_containers_is_taken) {
    constexpr int kLevels = 450;
    std::string json;
    for (int id = 1; id <= kLevels; ++id) json += "{\"id\":" + std::to_string(id) + ",\"type\":\"con\",\"nodes\":[";
    for (int id = 1; id <= kLevels; ++id) json += "]}";
    FakeSwayServer server([&json](std::uint32_t type, const std::string&) { return FakeSwayServer::Reply{Frame(type, json)}; });
    auto ipc = SwayIpc::Connect(server.Path());
    ASSERT_TRUE(ipc);
    const std::optional<std::string> reply = ipc->Ask(kGetTree);
    ASSERT_TRUE(reply);
    const std::optional<SwayTree> tree = SwayTree::Parse(*reply);
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->Size(), static_cast<std::size_t>(kLevels));
}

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
