// The window-maker helper: its windows exist with the names, texts and shapes asked for, and go with it.
#include <signal.h>
#include <unistd.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "helper/x_test_support.h"

namespace fensterlot::testing {
namespace {

// Each test starts the window-maker helper through a local TestWindows object and asks the X
// server, over a connection of its own, what the helper really made. The names given by the helper
// are turned into window ids with Id, and the fixture's query methods read properties, parents and
// map states for those ids. Failed queries come back as values that the expectations reject, so
// most checks need no error handling of their own. SetUp has to succeed before a test body runs,
// and the local TestWindows is destroyed before TearDown closes the connection.
struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};

class HelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The result is non-null even when connecting fails, so the error check below is the real
        // test, and TearDown, which runs after a failed SetUp too, can disconnect without looking.
        c_ = xcb_connect(nullptr, nullptr);
        ASSERT_EQ(xcb_connection_has_error(c_), 0) << "run through scripts/with-x";
        ASSERT_TRUE(WaitForWindowManager());
    }
    void TearDown() override { xcb_disconnect(c_); }

    // The 0 passed for only_if_exists makes the server create an unknown name, so XCB_ATOM_NONE
    // here means the request failed, not that the atom was missing.
    xcb_atom_t Atom(const char* name) {
        std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    // The property's bytes and type.
    std::pair<std::string, xcb_atom_t> Property(xcb_window_t window, const char* name) {
        std::unique_ptr<xcb_get_property_reply_t, FreeReply> reply(xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, window, Atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr));
        if (!reply) return {"", XCB_ATOM_NONE};
        const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
        return {std::string(bytes, static_cast<std::size_t>(xcb_get_property_value_length(reply.get()))), reply->type};
    }

    xcb_window_t Parent(xcb_window_t window) {
        std::unique_ptr<xcb_query_tree_reply_t, FreeReply> reply(
            xcb_query_tree_reply(c_, xcb_query_tree(c_, window), nullptr));
        return reply ? reply->parent : xcb_window_t{XCB_NONE};
    }

    // 0xFF is none of the protocol's map states (0 to 2), so a failed query can't pass for a real
    // one.
    std::uint8_t MapState(xcb_window_t window) {
        std::unique_ptr<xcb_get_window_attributes_reply_t, FreeReply> reply(
            xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, window), nullptr));
        return reply ? reply->map_state : std::uint8_t{0xFF};
    }

    xcb_connection_t* c_ = nullptr;
};

TEST_F(HelperTest, default_window_has_the_umlaut_title_class_and_pid) {
    TestWindows windows;
    const xcb_window_t top = windows.Id("top");
    EXPECT_EQ(MapState(top), XCB_MAP_STATE_VIEWABLE);
    EXPECT_EQ(Property(top, "_NET_WM_NAME"), std::make_pair(std::string("Fensterlot Testfenster Schließen"),
                                                            Atom("UTF8_STRING")));
    // WM_NAME of type STRING holds Latin-1, where ß is the single byte DF. The literal is split
    // after it because a hex escape takes in every hex digit that follows, and the "e" of "en" is
    // one.
    EXPECT_EQ(Property(top, "WM_NAME"),
              std::make_pair(std::string("Fensterlot Testfenster Schlie\xDF" "en"), xcb_atom_t{XCB_ATOM_STRING}));
    // WM_CLASS is two strings, each ended by a null byte: 15 + 1 + 14 + 1 = 31. The explicit
    // length keeps std::string from stopping at the first null.
    EXPECT_EQ(Property(top, "WM_CLASS").first, std::string("fensterlot-test\0FensterlotTest\0", 31));
    const std::string pid = Property(top, "_NET_WM_PID").first;
    ASSERT_EQ(pid.size(), 4u);
    std::uint32_t value = 0;
    // The size check above must stay fatal, since this copy reads exactly four bytes.
    std::memcpy(&value, pid.data(), 4);
    EXPECT_EQ(static_cast<pid_t>(value), windows.Pid());
}

TEST_F(HelperTest, latin1_title_and_no_pid_leave_only_wm_name) {
    TestWindows windows({"--latin1-title", "Grüße", "--no-pid", "--class", "inst,Klasse"});
    const xcb_window_t top = windows.Id("top");
    EXPECT_EQ(Property(top, "WM_NAME"), std::make_pair(std::string("Gr\xFC\xDF" "e"), xcb_atom_t{XCB_ATOM_STRING}));
    // The type tells an absent property from one that is present but empty.
    EXPECT_EQ(Property(top, "_NET_WM_NAME").second, xcb_atom_t{XCB_ATOM_NONE});
    EXPECT_EQ(Property(top, "_NET_WM_PID").second, xcb_atom_t{XCB_ATOM_NONE});
    EXPECT_EQ(Property(top, "WM_CLASS").first, std::string("inst\0Klasse\0", 12));
}

TEST_F(HelperTest, tree_options_make_the_windows_they_name) {
    TestWindows windows({"--children", "2", "--grandchildren", "2", "--deep", "6", "--unmapped-child", "--wide", "7"});
    const xcb_window_t top = windows.Id("top");
    for (const char* child : {"child0", "child1"}) {
        EXPECT_EQ(Parent(windows.Id(child)), top) << child;
        EXPECT_EQ(MapState(windows.Id(child)), XCB_MAP_STATE_VIEWABLE) << child;
        EXPECT_EQ(Property(windows.Id(child), "_NET_WM_NAME").first, child);
    }
    EXPECT_EQ(Parent(windows.Id("child1.1")), windows.Id("child1"));
    EXPECT_EQ(Parent(windows.Id("deep0")), top);
    xcb_window_t walk = windows.Id("deep5");
    // Five steps up from deep5 pass deep4, deep3, deep2 and deep1 and end at deep0, which proves
    // the chain is six windows long.
    for (int i = 0; i < 5; ++i) walk = Parent(walk);
    EXPECT_EQ(walk, windows.Id("deep0"));
    // The windows between the two ends of the chain exist but have no name to look up, so the walk
    // above goes through the server's tree.
    EXPECT_FALSE(windows.Has("deep3"));
    EXPECT_EQ(Parent(windows.Id("hidden")), top);
    EXPECT_EQ(MapState(windows.Id("hidden")), XCB_MAP_STATE_UNMAPPED);
    std::unique_ptr<xcb_query_tree_reply_t, FreeReply> tree(xcb_query_tree_reply(c_, xcb_query_tree(c_, top), nullptr));
    ASSERT_TRUE(tree);
    // Two children, one deep chain, seven wide ones and the hidden one.
    EXPECT_EQ(tree->children_len, 2 + 1 + 7 + 1);
    // Both iterators have to come from the same container, so this relies on Lines() returning a
    // reference, not a fresh copy.
    EXPECT_NE(std::find(windows.Lines().begin(), windows.Lines().end(), "wide 7"), windows.Lines().end());
}

TEST_F(HelperTest, window_options_make_windows_in_order_with_their_parents_places_borders_classes_and_shapes) {
    TestWindows windows({"--geometry", "300x200+100+100",
                         "--window", "low,top,100x80+10+20,border=3",
                         "--window", "high,top,50x40+30-5,shape=10x10+0+0/5x5+20+20,clip=8x8+1+1",
                         "--window", "shut,top,60x60+100+100,unmapped",
                         "--window", "inner,shut,20x20+5+5",
                         "--window", "glass,top,30x30+0+0,input-only"});
    const xcb_window_t top = windows.Id("top");
    std::unique_ptr<xcb_query_tree_reply_t, FreeReply> tree(xcb_query_tree_reply(c_, xcb_query_tree(c_, top), nullptr));
    ASSERT_TRUE(tree);
    // This points into the reply's own memory, so tree must outlive it. Unmapped windows are
    // listed too, but inner is not, being a child of shut.
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    // Bottom of the stacking order first: each made above the ones before it.
    EXPECT_EQ(std::vector<xcb_window_t>(children, children + tree->children_len),
              (std::vector<xcb_window_t>{windows.Id("low"), windows.Id("high"), windows.Id("shut"),
                                         windows.Id("glass")}));
    EXPECT_EQ(Parent(windows.Id("inner")), windows.Id("shut"));

    using Place = std::tuple<int, int, int, int, int>;  // x, y, width, height, border
    const auto place = [&](const char* name) {
        std::unique_ptr<xcb_get_geometry_reply_t, FreeReply> g(
            xcb_get_geometry_reply(c_, xcb_get_geometry(c_, windows.Id(name)), nullptr));
        // Width and height leave out the border, so low stays 100x80 with its border of 3. A
        // failed query gives all zeros, which no expected place matches.
        return g ? Place{g->x, g->y, g->width, g->height, g->border_width} : Place{};
    };
    EXPECT_EQ(place("low"), (Place{10, 20, 100, 80, 3}));
    EXPECT_EQ(place("high"), (Place{30, -5, 50, 40, 0}));
    EXPECT_EQ(place("inner"), (Place{5, 5, 20, 20, 0}));

    EXPECT_EQ(MapState(windows.Id("low")), XCB_MAP_STATE_VIEWABLE);
    EXPECT_EQ(MapState(windows.Id("high")), XCB_MAP_STATE_VIEWABLE);
    EXPECT_EQ(MapState(windows.Id("shut")), XCB_MAP_STATE_UNMAPPED);
    // Inner is mapped itself, but its parent shut is not, which the server reports as unviewable
    // rather than unmapped.
    EXPECT_EQ(MapState(windows.Id("inner")), XCB_MAP_STATE_UNVIEWABLE);

    using Box = std::tuple<int, int, int, int>;  // x, y, width, height
    // Empty means the window has no shape of that kind, or a query failed. The extents flags are
    // needed because the server answers a rectangle query for an unshaped window with its default
    // rectangle. Any kind other than bounding is judged by the clip flag.
    const auto shape = [&](const char* name, xcb_shape_kind_t kind) {
        std::unique_ptr<xcb_shape_query_extents_reply_t, FreeReply> extents(
            xcb_shape_query_extents_reply(c_, xcb_shape_query_extents(c_, windows.Id(name)), nullptr));
        std::unique_ptr<xcb_shape_get_rectangles_reply_t, FreeReply> rects(
            xcb_shape_get_rectangles_reply(c_, xcb_shape_get_rectangles(c_, windows.Id(name), kind), nullptr));
        std::vector<Box> boxes;
        const bool shaped =
            extents && (kind == XCB_SHAPE_SK_BOUNDING ? extents->bounding_shaped : extents->clip_shaped);
        if (!shaped || !rects) return boxes;
        const xcb_rectangle_t* r = xcb_shape_get_rectangles_rectangles(rects.get());
        for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(rects.get()); ++i)
            boxes.emplace_back(r[i].x, r[i].y, r[i].width, r[i].height);
        // Sorting by x, then y, frees the comparison from the server's order. The two boxes of
        // high share no rows (0 to 9 and 20 to 24), so they come back as two rectangles.
        std::sort(boxes.begin(), boxes.end());
        return boxes;
    };
    EXPECT_EQ(shape("high", XCB_SHAPE_SK_BOUNDING), (std::vector<Box>{{0, 0, 10, 10}, {20, 20, 5, 5}}));
    EXPECT_EQ(shape("high", XCB_SHAPE_SK_CLIP), (std::vector<Box>{{1, 1, 8, 8}}));
    EXPECT_TRUE(shape("low", XCB_SHAPE_SK_BOUNDING).empty()) << "unshaped";
    EXPECT_TRUE(shape("low", XCB_SHAPE_SK_CLIP).empty()) << "unshaped";

    std::unique_ptr<xcb_get_window_attributes_reply_t, FreeReply> glass(
        xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, windows.Id("glass")), nullptr));
    ASSERT_TRUE(glass);
    EXPECT_EQ(glass->_class, XCB_WINDOW_CLASS_INPUT_ONLY);
    EXPECT_EQ(glass->map_state, XCB_MAP_STATE_VIEWABLE);
}

TEST_F(HelperTest, count_makes_numbered_top_levels) {
    TestWindows windows({"--count", "3"});
    for (const char* name : {"top0", "top1", "top2"}) EXPECT_EQ(MapState(windows.Id(name)), XCB_MAP_STATE_VIEWABLE);
    EXPECT_FALSE(windows.Has("top"));
}

TEST_F(HelperTest, stop_ends_the_helper_and_its_windows) {
    TestWindows windows({"--children", "1"});
    const xcb_window_t top = windows.Id("top");
    // Taken before Stop, while the helper is still running.
    const pid_t pid = windows.Pid();
    windows.Stop();
    EXPECT_FALSE(WindowExists(c_, top));
    EXPECT_FALSE(WindowExists(c_, windows.Id("child0")));
    // Signal 0 delivers nothing and only asks whether the process exists. An ended child that
    // hasn't been waited for still counts as existing, so this also needs Stop to have reaped the
    // helper.
    EXPECT_NE(::kill(pid, 0), 0) << "the helper is still there";
}

}  // namespace
}  // namespace fensterlot::testing
