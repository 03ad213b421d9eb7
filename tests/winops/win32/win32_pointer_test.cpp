// The Win32 backend's pointer: the window under a point, its top-level ancestor, and the capture with and without the toolkit's input.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "win32_backend_fixture.h"

namespace winops::win32::testing {
namespace {

// A point of a window's inside, given relative to the inside's bottom-right corner when negative.
std::uint32_t InsidePoint(Hwnd hwnd, int x, int y) {
    RECT inside{};
    GetClientRect(ToHWND(hwnd), &inside);
    POINT point{x < 0 ? inside.right + x : x, y < 0 ? inside.bottom + y : y};
    ClientToScreen(ToHWND(hwnd), &point);
    return MakePointValue(point.x, point.y);
}

TEST_F(Win32BackendTest, the_window_at_a_point_is_the_deepest_there_and_its_top_level_the_programs) {
    Win32TestWindows windows({L"--at", L"100,100,400,300", L"--cover", L"430,120,60,60"});
    const Hwnd top = windows.Id("top"), child = windows.Id("child"), cover = windows.Id("cover");
    struct Case {
        const char* where;
        std::uint32_t point;
        Hwnd deepest;
        Hwnd topLevel;
    };
    for (const Case& c : {Case{"inside the top", InsidePoint(top, -20, -20), top, top},
                          Case{"on the edit control", InsidePoint(child, 5, 5), child, top},
                          Case{"on the cover", MakePointValue(460, 150), cover, cover}}) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(ws_.WindowFromPoint(c.point), c.deepest);
        EXPECT_EQ(TopLevelAncestor(ws_, ws_.WindowFromPoint(c.point)), c.topLevel);
        EXPECT_EQ(ws_.ClientWindowFromPoint(c.point), c.topLevel);
    }
    // Nothing of the helper's at a point of the screen's far corner.
    const Hwnd corner = ws_.WindowFromPoint(MakePointValue(1020, 764));
    EXPECT_NE(corner, top);
    EXPECT_NE(corner, child);
}

// A hidden window of this thread to hold the capture.
class OwnWindow {
public:
    OwnWindow() : hwnd_(CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr)) {}
    OwnWindow(const OwnWindow&) = delete;
    OwnWindow& operator=(const OwnWindow&) = delete;
    ~OwnWindow() { DestroyWindow(hwnd_); }
    Hwnd hwnd() const { return ToHwnd(hwnd_); }

private:
    HWND hwnd_;
};

TEST(Win32Capture, without_an_input_source_the_capture_is_windows_own_and_ends_with_the_backend) {
    OwnWindow first, second;
    ASSERT_NE(first.hwnd(), 0);
    {
        Win32WindowSystem ws;
        EXPECT_EQ(ws.SetCapture(first.hwnd()), 0);
        EXPECT_EQ(GetCapture(), ToHWND(first.hwnd()));
        EXPECT_EQ(ws.SetCapture(second.hwnd()), first.hwnd());
        EXPECT_EQ(GetCapture(), ToHWND(second.hwnd()));
        ws.ReleaseCapture();
        EXPECT_EQ(GetCapture(), nullptr);
        ws.SetCapture(first.hwnd());
    }
    EXPECT_EQ(GetCapture(), nullptr) << "the capture outlived the backend";
}

// The toolkit's input, as a form lends it.
class RecordingInput final : public InputSource {
public:
    std::optional<std::uint32_t> MessagePos() const override { return pos; }
    bool Capture(Hwnd hwnd) override {
        captures.push_back(hwnd);
        return grants;
    }
    void Release() override { ++releases; }

    std::optional<std::uint32_t> pos;
    bool grants = true;
    std::vector<Hwnd> captures;
    int releases = 0;
};

TEST(Win32Capture, an_input_source_gives_the_position_and_holds_the_capture) {
    RecordingInput input;
    {
        Win32WindowSystem ws(&input);
        input.pos = MakePointValue(-5, 700);
        EXPECT_EQ(ws.GetMessagePos(), MakePointValue(-5, 700));
        // Outside a pointer event the position is the one Windows keeps for this thread.
        input.pos.reset();
        EXPECT_EQ(ws.GetMessagePos(), static_cast<std::uint32_t>(::GetMessagePos()));

        EXPECT_EQ(ws.SetCapture(0x1234), 0);
        EXPECT_EQ(ws.SetCapture(0x5678), 0x1234);
        input.grants = false;
        EXPECT_EQ(ws.SetCapture(0x9ABC), 0x5678);
        EXPECT_EQ(ws.SetCapture(0x9ABC), 0x5678) << "a refused capture is not held";
        EXPECT_EQ(input.captures, (std::vector<Hwnd>{0x1234, 0x5678, 0x9ABC, 0x9ABC}));
        EXPECT_EQ(GetCapture(), nullptr) << "Windows' own capture stays untouched";
        ws.ReleaseCapture();
        EXPECT_EQ(input.releases, 1);
        input.grants = true;
        ws.SetCapture(0x1234);
    }
    EXPECT_EQ(input.releases, 2) << "the capture outlived the backend";
}

}  // namespace
}  // namespace winops::win32::testing
