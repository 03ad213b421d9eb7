// The Win32 backend following the desktop: the window at a point without a message to any window, outlines that know they are outdated, and the changes a capture takes in.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "win32_backend_fixture.h"
#include "x_pointer.h"

namespace winops::win32::testing {
namespace {

using fensterlot::testing::PumpMessages;

std::uint32_t Centre(const fensterlot::testing::ReportedWindow& w) {
    return MakePointValue((w.left + w.right) / 2, (w.top + w.bottom) / 2);
}

// Handles this thread's messages until `done`, for at most 10 s.
bool PumpUntil(const std::function<bool()>& done) {
    const ULONGLONG deadline = GetTickCount64() + 10000;
    while (!done()) {
        if (GetTickCount64() >= deadline) return false;
        PumpMessages();
        Sleep(10);
    }
    return true;
}

// The outline of `hwnd` on or off, as the main window draws it.
void InvertFrame(WindowSystem& ws, Hwnd hwnd) {
    Rect rect{};
    ws.GetWindowRect(hwnd, rect);
    const Hdc dc = ws.GetWindowDC(hwnd);
    ws.SetROP2(dc, R2_NOT);
    const Hpen pen = ws.CreatePen(PS_SOLID, 3, 0);
    ws.SelectObject(dc, pen);
    ws.SelectObject(dc, ws.GetStockObject(NULL_BRUSH));
    ws.Rectangle(dc, 0, 0, rect.right - rect.left, rect.bottom - rect.top);
    ws.ReleaseDC(hwnd, dc);
    ws.DeleteObject(pen);
}

// A shown popup of this thread over part of the screen.
class Cover {
public:
    Cover(int x, int y) : hwnd_(CreateWindowExW(WS_EX_TOPMOST, L"Static", L"", WS_POPUP | WS_VISIBLE, x, y, 40, 40,
                                                nullptr, nullptr, nullptr, nullptr)) {}
    Cover(const Cover&) = delete;
    Cover& operator=(const Cover&) = delete;
    ~Cover() { DestroyWindow(hwnd_); }

private:
    HWND hwnd_;
};

// A hung window is found like any other (WindowFromPoint might wait on it), and where no window
// lies the desktop window does.
TEST_F(Win32BackendTest, the_window_at_a_point_is_found_over_a_hung_window_and_over_the_bare_desktop) {
    Win32TestWindows windows({L"--at", L"100,100,300,200", L"--hung"});
    EXPECT_EQ(ws_.WindowFromPoint(Centre(windows.Window("hung"))), windows.Id("hung"));
    EXPECT_EQ(ws_.WindowFromPoint(MakePointValue(1000, 20)), ToHwnd(GetDesktopWindow()));
    EXPECT_EQ(ws_.WindowFromPoint(MakePointValue(-50, -50)), 0) << "off the screen";
}

TEST_F(Win32BackendTest, an_outline_is_outdated_once_its_window_moves_is_covered_or_goes) {
    struct Case {
        const char* change;
        std::function<void(const Win32TestWindows&, std::vector<std::unique_ptr<Cover>>&)> make;
    };
    const std::vector<Case> cases{
        {"moved",
         [](const Win32TestWindows& w, auto&) {
             SetWindowPos(ToHWND(w.Id("top")), nullptr, 130, 110, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
         }},
        {"covered", [](const Win32TestWindows&, auto& covers) { covers.push_back(std::make_unique<Cover>(90, 90)); }},
        {"closed", [](const Win32TestWindows& w, auto&) { PostMessageW(ToHWND(w.Id("top")), WM_CLOSE, 0, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Win32TestWindows windows({L"--at", L"100,100,300,200"});
        const Hwnd top = windows.Id("top");
        EXPECT_FALSE(ws_.OutlineOutdated(top)) << "no outline shown yet";
        InvertFrame(ws_, top);
        EXPECT_FALSE(ws_.OutlineOutdated(top)) << "outdated as it was drawn";
        std::vector<std::unique_ptr<Cover>> covers;
        c.make(windows, covers);
        EXPECT_TRUE(PumpUntil([&] { return ws_.OutlineOutdated(top); }));
        InvertFrame(ws_, top);
        EXPECT_FALSE(ws_.OutlineOutdated(top)) << "an outline taken away is no outline";
    }
}

// The changes as a failure shows them: kind, window and rectangle, one a line.
std::string Told(const std::vector<WindowChange>& changes) {
    std::string told = "told:";
    for (const WindowChange& c : changes)
        told += "\n  kind " + std::to_string(static_cast<int>(c.kind)) + " window " + std::to_string(c.window) +
                " rect " + std::to_string(c.rect.left) + "," + std::to_string(c.rect.top) + "," +
                std::to_string(c.rect.right) + "," + std::to_string(c.rect.bottom);
    return told;
}

// While the capture holds, a change is told once, when it is taken: the children that went along
// with their parent's move are not, nor the siblings a restacked window passed; after the release
// nothing more is followed.
TEST(Win32Follow, a_capture_takes_in_each_change_once_until_it_ends) {
    Win32TestWindows windows({L"--at", L"100,100,300,200"});
    const Hwnd top = windows.Id("top");
    int arrived = 0;
    Win32WindowSystem ws(nullptr, [&arrived] { ++arrived; });
    HWND holder = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ws.SetCapture(ToHwnd(holder));
    EXPECT_TRUE(ws.TakeChanges().empty()) << "what was there before the capture is no change";

    SetWindowPos(ToHWND(top), nullptr, 140, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    std::vector<WindowChange> changes;
    ASSERT_TRUE(PumpUntil([&] {
        for (WindowChange& change : ws.TakeChanges()) changes.push_back(std::move(change));
        return !changes.empty();
    })) << "no change told";
    // The notice may come after the change was taken: the hooks are called while this thread
    // waits in SetWindowPos, before the notice they post is handled.
    EXPECT_TRUE(PumpUntil([&] { return arrived > 0; })) << "the loop was not told to take changes";
    ASSERT_EQ(changes.size(), 1u) << Told(changes);
    EXPECT_EQ(changes[0].kind, WindowChange::Kind::MovedOrResized);
    EXPECT_EQ(changes[0].window, top);
    EXPECT_EQ(changes[0].rect, (Rect{140, 120, 440, 320}));
    PumpMessages();
    EXPECT_TRUE(ws.TakeChanges().empty()) << "a change told twice";

    // Put below every other top-level window: it alone moved among its siblings.
    SetWindowPos(ToHWND(top), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    changes.clear();
    ASSERT_TRUE(PumpUntil([&] {
        for (WindowChange& change : ws.TakeChanges()) changes.push_back(std::move(change));
        return !changes.empty();
    })) << "no restacking told";
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].kind, WindowChange::Kind::Restacked);
    EXPECT_EQ(changes[0].window, top);

    ws.ReleaseCapture();
    SetWindowPos(ToHWND(top), nullptr, 150, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Sleep(2 * Win32WindowSystem::kCheckMs);
    PumpMessages();
    EXPECT_TRUE(ws.TakeChanges().empty()) << "followed after the release";
    DestroyWindow(holder);
}

}  // namespace
}  // namespace winops::win32::testing
