// The sway backend following the desktop under a resting pointer: the changes told, the outline outdated, the window at the point, and the requests it costs.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "helper/waiting.h"
#include "recording_overlay.h"
#include "served_tree.h"
#include "winops/sway/sway_event.h"
#include "wndpeek/frame_highlighter.h"

namespace winops::sway::testing {
namespace {

using fensterlot::testing::WaitFor;
using nlohmann::json;
using Kind = WindowChange::Kind;
using namespace std::chrono_literals;
using wndpeek::InvertWindowFrame;

// View 6 covers 0,0 to 512,768 and the lowest floating view begins at 100,100, so 50,50 hits view
// 6 alone.
constexpr std::uint32_t kPoint = (50u << 16) | 50u;  // on view 6, clear of the floating views

// The reference points into `tree`; it holds only as long as the arrays around the node are not
// changed.
json& Workspace1(json& tree) { return *NodeOf(tree, 4); }

// A view's outer rectangle set as sway lays it out: the title bar of 25 above its rect.
void Place(json& view, int x, int y, int width, int height) {
    // Place(view, 0, 0, 400, 768) gives the rect 0,25 400x743. The height of deco_rect is left
    // alone, so this fits only views that still have their title bar of 25.
    view["rect"] = {{"x", x}, {"y", y + 25}, {"width", width}, {"height", height - 25}};
    view["deco_rect"]["width"] = width;
}

struct FollowCase {
    const char* name;
    std::function<void(json&)> change;  // the fixture's tree as sway has made it
    // The events sent: a window event's "change" word, a workspace event's after "workspace ";
    // none where sway tells nothing.
    std::vector<std::string> events;
    // Each pair must turn up, in whatever order and among others, unless `only` is set; then the
    // whole list must match, order included.
    std::vector<std::pair<Kind, Hwnd>> told;  // among the changes told
    bool outdated;                      // view 6's outline
    Hwnd atPoint;                       // the window at the resting pointer afterwards
    bool only = false;                  // the changes told are `told` and no more
};

void PrintTo(const FollowCase& c, std::ostream* os) { *os << c.name; }

const FollowCase kCases[] = {
    {"resized_without_an_event",
     [](json& t) {
         Place(*NodeOf(t, 6), 0, 0, 400, 768);
         Place(*NodeOf(t, 7), 400, 0, 624, 768);
     },
     {},
     {{Kind::MovedOrResized, 6}, {Kind::MovedOrResized, 7}},
     true,
     6},
    {"made_fullscreen",
     [](json& t) {
         // Fullscreen has no title bar: with deco_rect's height at 0 the outer rectangle is the
         // rect itself, the whole output. Place would leave 25 pixels above it.
         json& view = *NodeOf(t, 6);
         view["rect"] = {{"x", 0}, {"y", 0}, {"width", 1024}, {"height", 768}};
         view["deco_rect"]["height"] = 0;
         // View 15 is missing here because the fixture already has it hidden.
         for (int id : {8, 9, 10, 11}) (*NodeOf(t, id))["visible"] = false;
     },
     {"focus", "fullscreen_mode"},
     {{Kind::MovedOrResized, 6}, {Kind::Unmapped, 8}, {Kind::Unmapped, 10}, {Kind::Unmapped, 11}},
     true,
     6},
    {"moved_right_of_its_sibling",
     [](json& t) {
         json& ws = Workspace1(t);
         // The order within "nodes" is the order of the siblings, so the swap is what makes view 6
         // Restacked; the new positions alone would only tell moves.
         std::swap(ws["nodes"][0], ws["nodes"][1]);
         Place(*NodeOf(t, 6), 512, 0, 512, 768);
         (*NodeOf(t, 7))["rect"]["x"] = 0;
         // The split's children carry positions of their own and must move with it. View 8 then
         // covers 0,0 to 512,384 and is the window at 50,50.
         for (int id : {8, 15, 9}) (*NodeOf(t, id))["rect"]["x"] = 0;
     },
     {"move"},
     {{Kind::MovedOrResized, 6}, {Kind::MovedOrResized, 8}, {Kind::Restacked, 6}},
     true,
     8},
    {"closed",
     [](json& t) {
         json& ws = Workspace1(t);
         // Erasing shifts the later siblings, so views 7 and 8 are looked up afterwards rather
         // than through references taken before.
         ws["nodes"].erase(ws["nodes"].begin());
         (*NodeOf(t, 7))["rect"]["x"] = 0;
         Place(*NodeOf(t, 8), 0, 0, 1024, 384);
     },
     {"close"},
     {{Kind::Destroyed, 6}, {Kind::MovedOrResized, 8}},
     true,
     8},
    {"workspace_switched",
     [](json& t) {
         (*NodeOf(t, 3))["current_workspace"] = "2";
         (*NodeOf(t, 12))["visible"] = true;
     },
     {"workspace init", "workspace focus"},
     {{Kind::Unmapped, 6}, {Kind::Mapped, 12}},
     true,
     12},
    {"floating_view_moved_over_it",
     [](json& t) { Place(*NodeOf(t, 10), 0, 0, 400, 225); },
     {},
     {{Kind::MovedOrResized, 10}},
     true,
     10,
     true},
    {"retitled",
     [](json& t) { (*NodeOf(t, 6))["name"] = "Umbenannt"; },
     {"title"},
     {{Kind::PropertyChanged, 6}},
     false,
     6,
     true},
    // Over its inside, clear of the ring: the outline stays as it is.
    {"floating_view_moved_within_it",
     [](json& t) { Place(*NodeOf(t, 10), 150, 150, 300, 225); },
     {},
     {{Kind::MovedOrResized, 10}},
     false,
     6,
     true},
};

class SwayFollow : public ::testing::TestWithParam<FollowCase> {};

// Takes a quiet starting state, swaps the served tree, sends the case's events, and then checks
// the first changes told, the outline and the window at the point.
TEST_P(SwayFollow, changes_are_told_once_per_burst_and_the_outline_outdated_where_it_moved) {
    const FollowCase& c = GetParam();
    ServedTree served;
    RecordingOverlay overlay;
    auto ws = served.Open(&overlay);
    // What sway tells comes as events; what it does not, with the recheck.
    ws->SetRecheck(c.events.empty() ? 20ms : 1h);
    // Without a capture or a watch TakeChanges tells nothing, so the wait below would run out.
    ws->SetCapture(77);
    ASSERT_EQ(ws->WindowFromPoint(kPoint), 6);
    InvertWindowFrame(*ws, 6);
    EXPECT_FALSE(ws->OutlineOutdated(6));
    EXPECT_TRUE(ws->TakeChanges().empty());
    // Counted from here, so that the requests of the setup do not matter.
    const int asked = served.server().Received(kGetTree);

    json tree = json::parse(FixtureTree(getpid()));
    c.change(tree);
    // The new tree must be in place before the events go out, since an event makes the backend
    // ask, and it would otherwise find the old one.
    served.Set(tree.dump());
    for (const std::string& event : c.events) {
        // rfind from position 0 tests for the prefix, whose 10 characters are then cut off:
        // "workspace init" sends the change "init".
        const bool workspace = event.rfind("workspace ", 0) == 0;
        const std::string change = workspace ? event.substr(10) : event;
        served.server().Broadcast(workspace ? Frame(kWorkspaceEvent, json{{"change", change}}.dump())
                                            : Frame(kWindowEvent, json{{"change", change}, {"container", {{"id", 6}}}}.dump()));
    }
    std::vector<WindowChange> told;
    // Polls until the first changes arrive. With events the recheck is an hour away, so only they
    // can bring a change within the 5 seconds.
    ASSERT_TRUE(WaitFor(
        [&] {
            for (WindowChange& change : ws->TakeChanges()) told.push_back(std::move(change));
            return !told.empty();
        },
        5s))
        << "no change told";
    // "focus" and "fullscreen_mode" go out as two messages and still cost one request. Cases
    // without events are left out, as the recheck may ask any number of times.
    if (!c.events.empty()) {
        EXPECT_EQ(served.server().Received(kGetTree), asked + 1) << "one GET_TREE for the burst";
    }

    std::vector<std::pair<Kind, Hwnd>> kinds;
    for (const WindowChange& change : told) kinds.emplace_back(change.kind, change.window);
    for (const auto& expected : c.told)
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), expected), kinds.end())
            << "not told: kind " << static_cast<int>(expected.first) << " of " << expected.second;
    if (c.only) {
        EXPECT_EQ(kinds, c.told);
    }
    EXPECT_EQ(ws->OutlineOutdated(6), c.outdated);
    EXPECT_EQ(ws->WindowFromPoint(kPoint), c.atPoint);
}

INSTANTIATE_TEST_SUITE_P(Cases, SwayFollow, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FollowCase>& info) { return std::string(info.param.name); });

TEST(SwayFollow, the_title_told_is_the_new_one_and_the_outline_drawn_again_is_current) {
    ServedTree served;
    RecordingOverlay overlay;
    auto ws = served.Open(&overlay);
    ws->SetCapture(77);
    InvertWindowFrame(*ws, 6);
    json tree = json::parse(FixtureTree(getpid()));
    (*NodeOf(tree, 6))["name"] = "Neu \"Titel\"";
    Place(*NodeOf(tree, 6), 0, 0, 300, 700);
    served.Set(tree.dump());
    // The event speaks of a title and names no container, yet the move of view 6 is expected too:
    // the changes come from the tree, not from the payload.
    served.server().Broadcast(Frame(kWindowEvent, R"({"change":"title"})"));
    std::vector<WindowChange> told;
    // Each poll replaces `told`, so both changes have to come in the same batch.
    ASSERT_TRUE(WaitFor([&] { return !(told = ws->TakeChanges()).empty(); }, 5s)) << "no change told";
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].kind, Kind::MovedOrResized);
    // The outer rectangle is told, title bar included: the rect 0,25 300x675 in the tree comes
    // back as 0,0 300x700.
    EXPECT_EQ(told[0].rect, (Rect{0, 0, 300, 700}));
    EXPECT_EQ(told[1].property, "title");
    EXPECT_EQ(told[1].type, "UTF8_STRING");
    // The value is the title in quotes, with the quotes inside it escaped by backslashes.
    EXPECT_EQ(told[1].value, R"("Neu \"Titel\"")");
    EXPECT_TRUE(ws->OutlineOutdated(6));
    // Taken away and drawn again, as the main window does: current, on the new rectangle.
    InvertWindowFrame(*ws, 6);
    // The call toggles: the one before took the old outline away, this one draws the new.
    InvertWindowFrame(*ws, 6);
    EXPECT_FALSE(ws->OutlineOutdated(6));
    ASSERT_FALSE(overlay.rings.empty());
    EXPECT_EQ(ScreenRegion::Union(overlay.rings.back()).Bounds(), (Rect{0, 0, 300, 700}));
}

TEST(SwayFollow, outside_a_capture_or_watch_events_are_read_and_nothing_is_asked) {
    ServedTree served;
    RecordingOverlay overlay;
    auto ws = served.Open(&overlay);
    EXPECT_EQ(ws->WindowFromPoint(kPoint), 6);
    served.server().Broadcast(Frame(kWindowEvent, R"({"change":"focus"})"));
    // Waits for the event to arrive first; otherwise TakeChanges could come back empty merely
    // because nothing had been received yet.
    ASSERT_TRUE(WaitFor(
        [&] {
            pollfd readable{ws->EventDescriptor(), POLLIN, 0};
            return poll(&readable, 1, 0) == 1;
        },
        5s))
        << "the event never made the descriptor readable";
    // This call also drains the event from the connection, which the last poll of the test relies
    // on.
    EXPECT_TRUE(ws->TakeChanges().empty());
    // The one request is that of WindowFromPoint above; reading the event added none.
    EXPECT_EQ(served.server().Received(kGetTree), 1);
    pollfd readable{ws->EventDescriptor(), POLLIN, 0};
    EXPECT_EQ(poll(&readable, 1, 0), 0) << "the descriptor stays readable once the event is read";
}

TEST(SwayFollow, watch_tells_the_subtree_of_its_window_alone) {
    ServedTree served;
    auto ws = served.Open();
    EXPECT_FALSE(ws->Watch(4711));  // no such container
    // A watch needs neither overlay nor capture for changes to be told.
    ASSERT_TRUE(ws->Watch(7));
    json tree = json::parse(FixtureTree(getpid()));
    (*NodeOf(tree, 6))["name"] = "Anders";
    (*NodeOf(tree, 8))["name"] = "xterm-neu";
    (*NodeOf(tree, 7))["nodes"].erase(1);  // view 15
    // Of the three changes only those to views 8 and 15 lie below container 7; the new title of
    // view 6, its sibling, must not be told.
    served.Set(tree.dump());
    served.server().Broadcast(Frame(kWindowEvent, R"({"change":"title"})"));
    std::vector<WindowChange> told;
    ASSERT_TRUE(WaitFor([&] { return !(told = ws->TakeChanges()).empty(); }, 5s)) << "no change told";
    ASSERT_EQ(told.size(), 2u);
    // The window gone is told before the changed property, though the tree lists view 8 ahead of
    // view 15.
    EXPECT_EQ(told[0].kind, Kind::Destroyed);
    EXPECT_EQ(told[0].window, 15);
    EXPECT_EQ(told[1].kind, Kind::PropertyChanged);
    EXPECT_EQ(told[1].window, 8);
}

}  // namespace
}  // namespace winops::sway::testing
