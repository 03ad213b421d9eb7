// The inverted outline on the simulated screen: which pixels change and that a second call restores them.
#include "wndpeek/frame_highlighter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>
#include <ostream>

#include "winops/sim/sim_desktop.h"
#include "wndpeek/form1_values.h"

namespace wndpeek {
namespace {

using winops::Hwnd;
using winops::Rect;
using winops::sim::ResourceCounts;
using winops::sim::SimDesktop;
using winops::sim::WindowFacts;

// The screen's size, and what inverting a 0x00RRGGBB pixel flips.
constexpr int kWidth = 200;
constexpr int kHeight = 150;
constexpr std::uint32_t kColourBits = 0xFFFFFF;

// A pixel of a copy of the screen.
std::uint32_t At(const std::vector<std::uint32_t>& pixels, int x, int y) {
    return pixels[static_cast<std::size_t>(y * kWidth + x)];
}

class FrameHighlighterTest : public ::testing::Test {
protected:
    FrameHighlighterTest() { desktop.PaintDistinctPattern(); }

    Hwnd Add(Hwnd parent, Rect rect) {
        WindowFacts facts;
        facts.rect = rect;
        return desktop.AddWindow(parent, facts);
    }

    // Whether the outline of `rect` covers (x, y): inside the window, no further from its outer
    // edge than the pen's inner half plus the edge pixel itself.
    static bool OnEdge(const Rect& rect, int x, int y) {
        if (x < rect.left || x >= rect.right || y < rect.top || y >= rect.bottom) return false;
        const int distance = std::min({x - rect.left, rect.right - 1 - x, y - rect.top, rect.bottom - 1 - y});
        return distance < kFramePenWidth / 2 + 1;
    }

    // Every pixel that differs from `before` lies on the outline of `rect`, and every pixel of it
    // on the screen is inverted.
    void ExpectOutlineOf(const Rect& rect, const std::vector<std::uint32_t>& before) {
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const std::uint32_t was = At(before, x, y);
                const std::uint32_t expected = OnEdge(rect, x, y) ? (was ^ kColourBits) : was;
                if (desktop.Pixel(x, y) != expected && ++wrong <= 5)
                    ADD_FAILURE() << "pixel " << x << "," << y;
            }
        EXPECT_EQ(wrong, 0);
    }

    SimDesktop desktop{kWidth, kHeight};
};

TEST_F(FrameHighlighterTest, one_call_inverts_only_the_edge_within_the_pen_and_a_second_restores) {
    const Rect rect{20, 30, 120, 90};
    const Hwnd hwnd = Add(0, rect);
    const auto before = desktop.Pixels();
    InvertWindowFrame(desktop, hwnd);
    ExpectOutlineOf(rect, before);
    EXPECT_EQ(desktop.Pixel(22, 32), At(before, 22, 32)) << "the third pixel in stays";
    InvertWindowFrame(desktop, hwnd);
    EXPECT_EQ(desktop.Pixels(), before);
}

TEST_F(FrameHighlighterTest, small_and_clipped_windows_invert_each_covered_pixel_once) {
    const Rect cases[] = {
        {50, 50, 51, 51}, {50, 50, 52, 52}, {50, 50, 53, 58}, {50, 50, 56, 56},  // tiny
        {-30, -20, 40, 30}, {170, 120, 260, 200}, {-10, 40, 250, 60},             // partly off screen
    };
    for (const Rect& rect : cases) {
        SCOPED_TRACE(::testing::Message() << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom);
        const Hwnd hwnd = Add(0, rect);
        const auto before = desktop.Pixels();
        InvertWindowFrame(desktop, hwnd);
        ExpectOutlineOf(rect, before);
        InvertWindowFrame(desktop, hwnd);
        EXPECT_EQ(desktop.Pixels(), before);
        desktop.DestroyWindow(hwnd);
    }
}

struct Order {
    const char* name;
    bool childFirstOn;
    bool childFirstOff;
    friend void PrintTo(const Order& c, std::ostream* os) { *os << c.name; }
};

class NestedOutlines : public FrameHighlighterTest, public ::testing::WithParamInterface<Order> {};

TEST_P(NestedOutlines, child_and_parent_outlines_are_removed_in_any_order) {
    const Hwnd parent = Add(0, {10, 10, 150, 120});
    const Hwnd child = Add(parent, {11, 30, 100, 119});  // close to the parent's edges: overlapping outlines
    const auto before = desktop.Pixels();
    const Hwnd on[2] = {GetParam().childFirstOn ? child : parent, GetParam().childFirstOn ? parent : child};
    const Hwnd off[2] = {GetParam().childFirstOff ? child : parent, GetParam().childFirstOff ? parent : child};
    InvertWindowFrame(desktop, on[0]);
    InvertWindowFrame(desktop, on[1]);
    EXPECT_NE(desktop.Pixel(50, 30), At(before, 50, 30)) << "the child's top edge shows";
    EXPECT_NE(desktop.Pixel(50, 10), At(before, 50, 10)) << "the parent's top edge shows";
    InvertWindowFrame(desktop, off[0]);
    InvertWindowFrame(desktop, off[1]);
    EXPECT_EQ(desktop.Pixels(), before);
}

INSTANTIATE_TEST_SUITE_P(Orders, NestedOutlines,
                         ::testing::Values(Order{"child_on_child_off", true, true},
                                           Order{"child_on_parent_off", true, false},
                                           Order{"parent_on_child_off", false, true},
                                           Order{"parent_on_parent_off", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameHighlighterTest, no_window_draws_nothing) {
    const Hwnd gone = Add(0, {20, 20, 60, 60});
    desktop.DestroyWindow(gone);
    const auto before = desktop.Pixels();
    for (Hwnd hwnd : {Hwnd{0}, gone}) {
        InvertWindowFrame(desktop, hwnd);
        EXPECT_EQ(desktop.Pixels(), before) << "handle " << hwnd;
    }
    EXPECT_EQ(desktop.Calls("Rectangle"), 2) << "the empty rectangle is still drawn";
}

TEST_F(FrameHighlighterTest, every_context_and_pen_is_given_back_in_order) {
    const Hwnd hwnd = Add(0, {20, 30, 120, 90});
    for (Hwnd target : {hwnd, Hwnd{0}, hwnd}) InvertWindowFrame(desktop, target);
    // The desktop refuses to delete a pen still selected into a live context, so a pen deleted
    // before its context was released would still be open here.
    EXPECT_EQ(desktop.Resources(), (ResourceCounts{0, 3, 0, 3}));
    EXPECT_EQ(desktop.Calls("ReleaseDC"), 3);
    EXPECT_EQ(desktop.Calls("DeleteObject"), 3);
}

}  // namespace
}  // namespace wndpeek
