// The Win32 backend's window tree: children top first as Windows stacks them, whichever way they are restacked.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "win32_backend_fixture.h"

namespace winops::win32::testing {
namespace {

// Puts `hwnd` on top of its siblings, from this process.
void Raise(Hwnd hwnd) {
    SetWindowPos(ToHWND(hwnd), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

TEST_F(Win32BackendTest, children_are_listed_top_first_and_follow_a_restack) {
    Win32TestWindows windows;
    const Hwnd top = windows.Id("top"), child = windows.Id("child"), label = windows.Id("label");
    for (const auto& [raised, expected] : {std::pair{label, std::vector<Hwnd>{label, child}},
                                           std::pair{child, std::vector<Hwnd>{child, label}},
                                           std::pair{label, std::vector<Hwnd>{label, child}}}) {
        SCOPED_TRACE(raised == label ? "label raised" : "child raised");
        Raise(raised);
        EXPECT_EQ(ws_.GetChildWindows(top), expected);
    }
    // Controls have no children; a top-level window without an owner has none.
    EXPECT_EQ(ws_.GetChildWindows(child), std::vector<Hwnd>{});
    EXPECT_EQ(ws_.GetOwner(top), 0);
}

TEST_F(Win32BackendTest, the_desktop_lists_top_level_windows_the_topmost_first) {
    Win32TestWindows windows({L"--cover", L"150,150,100,80"});
    const std::vector<Hwnd> topLevels = ws_.GetChildWindows(ToHwnd(GetDesktopWindow()));
    const auto top = std::find(topLevels.begin(), topLevels.end(), windows.Id("top"));
    const auto cover = std::find(topLevels.begin(), topLevels.end(), windows.Id("cover"));
    ASSERT_NE(top, topLevels.end());
    ASSERT_NE(cover, topLevels.end());
    EXPECT_LT(cover, top) << "the topmost cover lies above the window it covers";
    EXPECT_EQ(std::set<Hwnd>(topLevels.begin(), topLevels.end()).size(), topLevels.size());
}

// While another thread keeps restacking the two controls, every list of the children still ends
// and names each child once.
TEST_F(Win32BackendTest, a_restack_during_the_listing_never_repeats_a_child) {
    Win32TestWindows windows;
    const Hwnd top = windows.Id("top"), child = windows.Id("child"), label = windows.Id("label");
    std::atomic<bool> stop{false};
    std::thread restacking([&] {
        for (int i = 0; !stop; ++i) Raise(i % 2 ? child : label);
    });
    for (int walk = 0; walk < 300; ++walk) {
        std::vector<Hwnd> children = ws_.GetChildWindows(top);
        std::sort(children.begin(), children.end());
        ASSERT_TRUE(std::adjacent_find(children.begin(), children.end()) == children.end()) << "walk " << walk;
        for (Hwnd c : children) ASSERT_TRUE(c == child || c == label) << "walk " << walk;
    }
    stop = true;
    restacking.join();
    EXPECT_EQ(ws_.GetChildWindows(top).size(), 2u);
}

}  // namespace
}  // namespace winops::win32::testing
