// Reading sway's events: the source from the type, the change and the container from the payload, whatever the payload holds.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "winops/sway/sway_event.h"
#include "winops/sway/sway_ipc.h"

namespace winops::sway::testing {
namespace {

using Source = SwayEvent::Source;

// Fields the payload lacks, or holds in the wrong type, are expected as empty text or 0; the read
// itself still succeeds.
struct EventCase {
    const char* name;
    std::uint32_t type;
    std::string payload;
    Source source;
    const char* change;
    // 0 stands for no usable id: 4294967296, one past 32 bits, and -5 both read as 0.
    Hwnd container;
    const char* title;
};

// gtest finds this by argument-dependent lookup and prints the case's name on a failure instead of
// the struct's bytes.
void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }

const EventCase kEvents[] = {
    {"window_title", kWindowEvent, R"({"change":"title","container":{"id":12,"name":"Neu","rect":{}}})",
     Source::Window, "title", 12, "Neu"},
    {"workspace_names_current_not_old", kWorkspaceEvent,
     R"({"change":"focus","old":{"id":4,"name":"1"},"current":{"id":5,"name":"2"}})", Source::Workspace, "focus", 5,
     "2"},
    {"output", kOutputEvent, R"({"change":"changed"})", Source::Output, "changed", 0, ""},
    {"shutdown", kShutdownEvent, R"({"change":"exit"})", Source::Shutdown, "exit", 0, ""},
    {"tick_is_nothing_of_the_tree", kEventBit | 7, R"({"first":true,"payload":""})", Source::Other, "", 0, ""},
    // A Latin-1 title that sway passed through: the source still tells that the tree changed.
    {"ill_formed_utf8", kWindowEvent, "{\"change\":\"title\",\"container\":{\"id\":3,\"name\":\"M\xfc\"}}",
     Source::Window, "", 0, ""},
    {"not_an_object", kWindowEvent, "[1,2]", Source::Window, "", 0, ""},
    {"id_out_of_range_and_name_not_text", kWindowEvent,
     R"({"change":"new","container":{"id":4294967296,"name":7}})", Source::Window, "new", 0, ""},
    {"negative_id", kWindowEvent, R"({"change":"close","container":{"id":-5}})", Source::Window, "close", 0, ""},
    {"container_not_an_object", kWindowEvent, R"({"change":3,"container":"x"})", Source::Window, "", 0, ""},
};

class SwayEventReading : public ::testing::TestWithParam<EventCase> {};

TEST_P(SwayEventReading, tells_source_change_and_container) {
    const EventCase& c = GetParam();
    const std::optional<SwayEvent> event = ReadSwayEvent(c.type, c.payload);
    // Stops here on an empty optional, as the lines below dereference it.
    ASSERT_TRUE(event);
    EXPECT_EQ(event->source, c.source);
    EXPECT_EQ(event->change, c.change);
    EXPECT_EQ(event->container, c.container);
    EXPECT_EQ(event->name, c.title);
    // The source alone decides: the ill-formed window payload, its change read as "", still
    // changes the tree, while the tick does not.
    EXPECT_EQ(event->ChangesTree(), c.source != Source::Other);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Events, SwayEventReading, ::testing::ValuesIn(kEvents),
                         [](const ::testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

// The type of a reply lacks the event bit, so even a well-formed JSON object under it yields no
// event.
TEST(SwayEventReading, a_reply_is_no_event) { EXPECT_FALSE(ReadSwayEvent(kGetTree, R"({"id":1})")); }

}  // namespace
}  // namespace winops::sway::testing
