// A window's place, border, map state and instance on a real server: asked one by one, and held by the subtree prefetch.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "helper/x_test_support.h"
#include "round_trip_counter.h"
#include "winops/x11/x11_connection.h"
#include "winops/x11/x11_frame.h"
#include "winops/x11/x11_prefetch.h"
#include "winops/x11/x11_queries.h"
#include "winops/x11/x11_window_attributes.h"

namespace {

using fensterlot::testing::TestWindows;
using winops::Hwnd;
using winops::MapState;
using winops::WindowAttributes;
using winops::x11::X11Connection;
using winops::x11::X11Prefetch;

// Windows of the helper: one with a border, one unmapped with a child below it, one InputOnly,
// one without WM_CLASS or title, and a chain nine deep.
const std::vector<std::string> kWindows{
    "--geometry", "300x200+40+30", "--deep", "9",
    "--window", "umrandet,top,50x40+10+20,border=4",
    "--window", "versteckt,top,60x50+80+20,unmapped",
    "--window", "darunter,versteckt,20x10+3+4,border=2",
    "--window", "durchlaessig,top,5x5+150+7,input-only",
    "--window", "nackt,top,8x8+170+7,untitled,classless"};

struct Expected {
    std::string name;
    int border;
    MapState mapState;
    std::optional<std::string> instance;
    bool ownClass;
};

TEST(X11WindowAttributesTest, one_query_gives_place_border_map_state_and_instance_in_one_round_trip) {
    const TestWindows helper(kWindows);
    fensterlot::testing::RoundTripCounter counter;
    auto x = X11Connection::Open(counter.Display().c_str());
    ASSERT_TRUE(x) << "no connection through the relay";
    x->Sync();
    for (const Expected& k : {Expected{"top", 0, MapState::Viewable, "fensterlot-test", true},
                              Expected{"umrandet", 4, MapState::Viewable, "umrandet", true},
                              Expected{"versteckt", 0, MapState::Unmapped, "versteckt", true},
                              Expected{"darunter", 2, MapState::Unviewable, "darunter", true},
                              Expected{"durchlaessig", 0, MapState::Viewable, "durchlaessig", true},
                              Expected{"nackt", 0, MapState::Viewable, std::nullopt, false}}) {
        SCOPED_TRACE(k.name);
        const auto w = static_cast<Hwnd>(helper.Id(k.name));
        WindowAttributes attributes;
        const long before = counter.RoundTrips();
        ASSERT_TRUE(winops::x11::QueryWindowAttributes(*x, w, attributes));
        EXPECT_EQ(counter.RoundTrips() - before, 1);
        winops::Rect rect;
        ASSERT_TRUE(winops::x11::QueryOuterRect(*x, w, rect));
        EXPECT_EQ(attributes.outer, rect) << "the rectangle GetWindowRect gives";
        EXPECT_EQ(attributes.borderWidth, k.border);
        EXPECT_EQ(attributes.mapState, k.mapState);
        EXPECT_EQ(attributes.instance, k.instance);
        EXPECT_EQ(attributes.ownClass, k.ownClass);
    }
    TestWindows gone;
    const auto w = static_cast<Hwnd>(gone.Id("top"));
    gone.Stop();
    WindowAttributes attributes;
    attributes.borderWidth = 7;
    EXPECT_FALSE(winops::x11::QueryWindowAttributes(*x, w, attributes));
    EXPECT_EQ(attributes, WindowAttributes{});
}

// Every window of the subtree, the chain's included, as asked one by one; the whole subtree in a
// round trip a level and a few more, however much is asked of each window.
TEST(X11WindowAttributesTest, the_subtree_prefetch_holds_them_as_asked_one_by_one_a_round_trip_a_level) {
    const TestWindows helper(kWindows);
    auto plain = X11Connection::Open();
    ASSERT_TRUE(plain);
    fensterlot::testing::RoundTripCounter counter;
    auto x = X11Connection::Open(counter.Display().c_str());
    ASSERT_TRUE(x) << "no connection through the relay";
    x->Sync();
    const auto top = static_cast<Hwnd>(helper.Id("top"));
    const long before = counter.RoundTrips();
    const X11Prefetch prefetch = X11Prefetch::Subtree(*x, top, true);
    const long levels = 1 + 9;  // the top, and the chain below it
    EXPECT_LE(counter.RoundTrips() - before, levels + 5);

    std::vector<Hwnd> pending{top};
    int seen = 0;
    while (!pending.empty()) {
        const Hwnd w = pending.back();
        pending.pop_back();
        ++seen;
        SCOPED_TRACE(w);
        WindowAttributes held, asked;
        ASSERT_EQ(prefetch.Attributes(w, held), std::optional<bool>(true));
        ASSERT_TRUE(winops::x11::QueryWindowAttributes(*plain, w, asked));
        EXPECT_EQ(held, asked);
        const std::vector<Hwnd> children = winops::x11::QueryChildrenTopFirst(*plain, w);
        pending.insert(pending.end(), children.begin(), children.end());
    }
    EXPECT_EQ(seen, 1 + 9 + 5);
    WindowAttributes outside;
    EXPECT_FALSE(prefetch.Attributes(static_cast<Hwnd>(plain->root()), outside).has_value()) << "outside the subtree";
}

}  // namespace
