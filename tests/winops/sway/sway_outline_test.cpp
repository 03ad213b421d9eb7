// The outline on sway: the ring of the outer rectangle where the view shows, below the floating views above it, all outlines shown as one list.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "recording_overlay.h"
#include "served_tree.h"
#include "sway_fixture.h"
#include "winops/screen_region.h"
#include "wndpeek/frame_highlighter.h"

namespace winops::sway::testing {
namespace {

using wndpeek::InvertWindowFrame;

std::int64_t Area(const std::vector<Rect>& rects) {
    std::int64_t area = 0;
    for (const Rect& r : rects) area += std::int64_t{r.right - r.left} * (r.bottom - r.top);
    return area;
}

struct RingCase {
    const char* name;
    Hwnd hwnd;
    std::int64_t area;  // counted by hand from the fixture's layout
    std::vector<std::pair<int, int>> shown;
    std::vector<std::pair<int, int>> hidden;
};

void PrintTo(const RingCase& c, std::ostream* os) { *os << c.name; }

class SwayRing : public ::testing::TestWithParam<RingCase> {};

TEST_P(SwayRing, shows_where_the_view_shows_and_goes_with_the_second_call) {
    const RingCase& c = GetParam();
    ServedTree served;
    RecordingOverlay overlay;
    auto ws = served.Open(&overlay);
    InvertWindowFrame(*ws, c.hwnd);
    ASSERT_EQ(overlay.rings.size(), 1u);
    const ScreenRegion ring = ScreenRegion::Union(overlay.rings.back());
    EXPECT_EQ(Area(overlay.rings.back()), ring.Area());  // no pixel twice
    EXPECT_EQ(ring.Area(), c.area);
    for (const auto& [x, y] : c.shown) EXPECT_TRUE(ring.Contains(x, y)) << x << "," << y;
    for (const auto& [x, y] : c.hidden) EXPECT_FALSE(ring.Contains(x, y)) << x << "," << y;
    InvertWindowFrame(*ws, c.hwnd);
    ASSERT_EQ(overlay.rings.size(), 2u);
    EXPECT_TRUE(overlay.rings.back().empty());
}

// A ring of 2 pixels inside a W x H rectangle holds W*H - (W-4)*(H-4) pixels.
INSTANTIATE_TEST_SUITE_P(
    Fixture, SwayRing,
    ::testing::Values(
        // 512x768 = 5104, less its right edge where the top floating view lies on it: 2 x 225.
        RingCase{"tiled_below_the_floating_views", 6, 5104 - 450, {{0, 0}, {510, 150}, {511, 767}}, {{510, 300}, {2, 2}}},
        // 400x225 = 2484, less what the floating view above covers: its right edge 2 x 125 and its
        // bottom edge 100 x 2, their corner (2 x 2) once.
        RingCase{"floating_below_another", 10, 2484 - 446, {{100, 100}, {499, 150}, {300, 324}}, {{499, 250}, {450, 324}}},
        RingCase{"top_floating_whole", 11, 67500 - 65416, {{400, 200}, {401, 250}, {699, 424}}, {}},
        // The second output is 800 x 600 and nothing floats there.
        RingCase{"workspace_of_the_second_output", 14, 480000 - 796 * 596, {{1024, 0}, {1823, 599}}, {}},
        RingCase{"view_on_a_hidden_workspace", 12, 0, {}, {{0, 0}}},
        RingCase{"view_in_the_scratchpad", 30, 0, {}, {{100, 75}}},
        RingCase{"tab_behind_another", 15, 0, {}, {{512, 384}}}),
    [](const ::testing::TestParamInfo<RingCase>& info) { return std::string(info.param.name); });

// A floating view that reaches over to the second output is ringed on both, and found there. There a floating view
// of the workspace that output shows covers it: sway draws the floating views of the outputs'
// workspaces one output after the other, and the second output's come after the first's.
TEST(SwayRing, floating_view_across_two_outputs_shows_on_both) {
    nlohmann::json tree = nlohmann::json::parse(FixtureTree(static_cast<int>(getpid())));
    nlohmann::json& first = tree["nodes"][1]["nodes"][0];  // workspace "1" on HEADLESS-1
    nlohmann::json& across = first["floating_nodes"][1];   // 11, outer 300 x 225
    across["rect"]["x"] = 900;                             // outer 900,200 to 1200,425
    nlohmann::json above = first["floating_nodes"][0];     // 10, made 16 on workspace "3"
    above["id"] = 16;
    above["rect"] = {{"x", 1150}, {"y", 325}, {"width", 100}, {"height", 75}};  // outer 1150,300 100 x 100
    above["deco_rect"]["width"] = 100;
    tree["nodes"][2]["nodes"][0]["floating_nodes"].push_back(above);
    ServedTree served;
    served.Set(tree.dump());
    RecordingOverlay overlay;
    auto ws = served.Open(&overlay);
    InvertWindowFrame(*ws, 11);
    const ScreenRegion ring = ScreenRegion::Union(overlay.rings.back());
    // The whole ring, 2084, less its right edge where view 16 lies on it: 2 x 100.
    EXPECT_EQ(ring.Area(), 2084 - 200);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{900, 200}, {1023, 201}, {1024, 201}, {1199, 250}, {1100, 424}})
        EXPECT_TRUE(ring.Contains(x, y)) << x << "," << y;
    EXPECT_FALSE(ring.Contains(1199, 350));
    // Under the pointer it is found where it shows, view 16 above it, the workspace beside it.
    for (const auto& [x, y, window] : std::vector<std::tuple<int, int, Hwnd>>{
             {1000, 300, 11}, {1100, 300, 11}, {1199, 350, 16}, {1240, 350, 16}, {1300, 300, 14}})
        EXPECT_EQ(ws->WindowFromPoint(MakePointValue(x, y)), window) << x << "," << y;
    // The second output's workspace lies beneath view 11 too: its ring's left edge, 2 x 225 of it.
    InvertWindowFrame(*ws, 11);
    InvertWindowFrame(*ws, 14);
    const ScreenRegion workspace = ScreenRegion::Union(overlay.rings.back());
    EXPECT_EQ(workspace.Area(), 480000 - 796 * 596 - 450);
    EXPECT_TRUE(workspace.Contains(1024, 199));
    EXPECT_FALSE(workspace.Contains(1024, 200));
}

// A view made fullscreen lies above the floating views of its workspace, which sway then calls
// not visible: its ring is whole, and the point over a hidden floating view finds it.
TEST(SwayRing, fullscreen_view_lies_above_the_floating_views_it_hides) {
    nlohmann::json tree = nlohmann::json::parse(FixtureTree(static_cast<int>(getpid())));
    nlohmann::json& view = *NodeOf(tree, 6);
    view["rect"] = {{"x", 0}, {"y", 0}, {"width", 1024}, {"height", 768}};
    view["deco_rect"]["height"] = 0;
    for (const int id : {8, 9, 10, 11}) (*NodeOf(tree, id))["visible"] = false;
    (*NodeOf(tree, 11))["rect"]["x"] = 800;  // over the ring's right edge: outer 800,200 to 1100,425
    ServedTree served;
    served.Set(tree.dump());
    RecordingOverlay overlay;
    auto ws = served.Open(&overlay);
    InvertWindowFrame(*ws, 6);
    EXPECT_EQ(ScreenRegion::Union(overlay.rings.back()).Area(), 1024 * 768 - 1020 * 764);
    EXPECT_EQ(ws->WindowFromPoint(MakePointValue(1000, 300)), 6);
}

TEST(SwayOutline, outlines_shown_go_to_the_overlay_as_one_list) {
    ServedTree served;
    RecordingOverlay overlay;
    auto ws = served.Open(&overlay);
    InvertWindowFrame(*ws, 6);
    InvertWindowFrame(*ws, 11);
    EXPECT_EQ(Area(overlay.rings.back()), 4654 + 2084);
    // Taking the first away leaves the second's alone, whatever the order.
    InvertWindowFrame(*ws, 6);
    EXPECT_EQ(Area(overlay.rings.back()), 2084);
    EXPECT_TRUE(ScreenRegion::Union(overlay.rings.back()).Contains(400, 200));
}

TEST(SwayOutline, second_call_takes_the_outline_away_after_the_view_has_gone) {
    ServedTree served;
    RecordingOverlay overlay;
    auto ws = served.Open(&overlay);
    InvertWindowFrame(*ws, 11);
    served.Set(R"({"id":1,"type":"root","name":"root","rect":{"x":0,"y":0,"width":1024,"height":768}})");
    served.server().Broadcast(Frame(kEventBit | 3, R"({"change":"close"})"));
    InvertWindowFrame(*ws, 11);
    EXPECT_TRUE(overlay.rings.back().empty());
}

TEST(SwayOutline, outlines_still_shown_go_with_the_backend) {
    ServedTree served;
    RecordingOverlay overlay;
    auto ws = served.Open(&overlay);
    InvertWindowFrame(*ws, 6);
    ASSERT_FALSE(overlay.rings.back().empty());
    ws.reset();
    EXPECT_TRUE(overlay.rings.back().empty());
}

TEST(SwayOutline, handle_0_draws_nothing) {
    ServedTree served;
    RecordingOverlay overlay;
    auto ws = served.Open(&overlay);
    InvertWindowFrame(*ws, 0);
    EXPECT_TRUE(overlay.rings.empty());
}

TEST(SwayOutline, without_an_overlay_nothing_is_drawn) {
    ServedTree served;
    auto ws = served.Open();
    const Hdc dc = ws->GetWindowDC(6);
    ws->SetROP2(dc, R2_NOT);
    EXPECT_FALSE(ws->Rectangle(dc, 0, 0, 512, 768));
    EXPECT_EQ(ws->ReleaseDC(6, dc), 1);
}

}  // namespace
}  // namespace winops::sway::testing
