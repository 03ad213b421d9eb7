// The outline on Win32 under Wine: only the edge band changes, as the program and the X server see it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "helper/edge_pixels.h"
#include "win32_child_process.h"
#include "win32_screen_pixels.h"
#include "win32_test_windows.h"
#include "winops/win32/win32_frame.h"
#include "winops/win32/windows_api.h"
#include "xwd_image.h"

namespace {

using fensterlot::testing::Covered;
using fensterlot::testing::FindXOffset;
using fensterlot::testing::Inside;
using fensterlot::testing::ProgramBesideThis;
using fensterlot::testing::RowByRow;
using fensterlot::testing::Win32ChildProcess;
using fensterlot::testing::Win32ScreenPixels;
using fensterlot::testing::Win32TestWindows;
using fensterlot::testing::XOffset;
using fensterlot::testing::XRootScreen;
using fensterlot::testing::XwdImage;
using winops::Hwnd;
using winops::Rect;
using winops::win32::Win32FrameDrawing;

constexpr int kPenWidth = 3;

HWND Handle(std::int32_t id) { return static_cast<HWND>(LongToHandle(id)); }

Rect OuterRect(std::int32_t id) {
    RECT r{};
    GetWindowRect(Handle(id), &r);
    return {r.left, r.top, r.right, r.bottom};
}

// The calls of the main window's outline, in its order.
void Outline(Win32FrameDrawing& drawing, Hwnd hwnd) {
    const Rect rect = OuterRect(hwnd);
    const winops::Hdc dc = drawing.GetWindowDC(hwnd);
    drawing.SetROP2(dc, winops::R2_NOT);
    const winops::Hpen pen = drawing.CreatePen(winops::PS_SOLID, kPenWidth, 0);
    drawing.SelectObject(dc, pen);
    drawing.SelectObject(dc, drawing.GetStockObject(winops::NULL_BRUSH));
    drawing.Rectangle(dc, 0, 0, rect.right - rect.left, rect.bottom - rect.top);
    drawing.ReleaseDC(hwnd, dc);
    drawing.DeleteObject(pen);
}

using Point = fensterlot::testing::Pixel;
using Points = fensterlot::testing::Pixels;

Points EdgeBand(const Rect& outer) { return fensterlot::testing::EdgeBand(outer, kPenWidth); }

// The windows this process has shown, other than those listed.
std::vector<HWND> ShownWindowsOfOurs() {
    std::vector<HWND> windows;
    EnumWindows(
        [](HWND hwnd, LPARAM found) -> BOOL {
            DWORD pid = 0;
            GetWindowThreadProcessId(hwnd, &pid);
            if (pid == GetCurrentProcessId() && IsWindowVisible(hwnd))
                reinterpret_cast<std::vector<HWND>*>(found)->push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

std::vector<Rect> OuterRects(const std::vector<HWND>& windows) {
    std::vector<Rect> rects;
    for (const HWND w : windows) rects.push_back(OuterRect(HandleToLong(w)));
    return rects;
}

void PumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

// Both views of one rectangle of the screen: the program's (BitBlt of the screen) and the X
// server's (xwd of its root, at the desktop's offset there).
struct Screens {
    Win32ScreenPixels windows;
    std::optional<XwdImage> x;
};

class Win32FrameTest : public ::testing::Test {
protected:
    // Around the helper's window at its default place, and what the tests move it to.
    static constexpr Rect kArea{60, 60, 520, 440};

    Screens Grab(bool withX) const {
        Screens s{Win32ScreenPixels::Grab(kArea.left, kArea.top, kArea.right - kArea.left, kArea.bottom - kArea.top),
                  std::nullopt};
        if (withX) s.x = XRootScreen();
        return s;
    }
    // The pixels of the area that differ between the program's two views, row by row.
    static Points Differences(const Win32ScreenPixels& a, const Win32ScreenPixels& b) {
        Points points;
        for (int y = kArea.top; y < kArea.bottom; ++y)
            for (int x = kArea.left; x < kArea.right; ++x)
                if (a.At(x, y) != b.At(x, y)) points.push_back({x, y});
        return points;
    }
    // The same on the X side; the area must lie on the X screen.
    Points Differences(const XwdImage& a, const XwdImage& b) const {
        Points points;
        for (int y = kArea.top; y < kArea.bottom; ++y)
            for (int x = kArea.left; x < kArea.right; ++x) {
                const int xx = x + offset_.dx, xy = y + offset_.dy;
                if (!a.Contains(xx, xy) || !b.Contains(xx, xy) || a.At(xx, xy) != b.At(xx, xy)) points.push_back({x, y});
            }
        return points;
    }
    // The program's view once `done` holds of it, messages pumped meanwhile; the last one read if
    // it never does within a few seconds (the assertions then tell what is wrong).
    Screens Settled(const std::function<bool(const Win32ScreenPixels&)>& done, bool withX) const {
        for (int tries = 0; tries < 250; ++tries) {
            PumpMessages();
            const Screens now = Grab(false);
            if (done(now.windows)) break;
            Sleep(20);
        }
        PumpMessages();
        return Grab(withX);
    }
    Screens SettledOn(const Win32ScreenPixels& before, const Points& expected, bool withX) const {
        return Settled([&](const Win32ScreenPixels& now) { return Differences(before, now) == expected; }, withX);
    }
    // The screen once two reads a moment apart agree.
    Screens Still(bool withX) const {
        std::optional<Win32ScreenPixels> last;
        return Settled(
            [&](const Win32ScreenPixels& now) {
                const bool same = last && Differences(*last, now).empty();
                last = now;
                return same;
            },
            withX);
    }
    void FindOffset() {
        const std::optional<XOffset> offset = FindXOffset();
        ASSERT_TRUE(offset) << "Wine's desktop is not found on the X screen";
        offset_ = *offset;
    }
    // Every pixel of `band` shows inverted from `before`.
    static void ExpectInverted(const Win32ScreenPixels& now, const Win32ScreenPixels& before, const Points& band) {
        int wrong = 0;
        for (const Point& p : band)
            if (now.At(p.x, p.y) != (~before.At(p.x, p.y) & 0xFFFFFFu)) ++wrong;
        EXPECT_EQ(wrong, 0) << "pixels of the ring that are not the inversion of what was there";
    }
    void ExpectInverted(const XwdImage& now, const XwdImage& before, const Points& band) const {
        int wrong = 0;
        for (const Point& p : band) {
            const int x = p.x + offset_.dx, y = p.y + offset_.dy;
            if (now.At(x, y) != (~before.At(x, y) & 0xFFFFFFu)) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << "pixels of the ring on the X screen that are not the inversion of what was there";
    }

    XOffset offset_;
};

}  // namespace

namespace {

struct OutlineCase {
    const char* name;
    std::vector<std::wstring> helperArguments;
    const char* window;
    // The outline does not show where this window lies above it.
    const char* coveredBy = nullptr;
};

const OutlineCase kOutlineCases[] = {
    {"top_level", {L"--at", L"100,100,300,200"}, "top"},
    {"child_with_border", {L"--at", L"100,100,300,200"}, "child"},
    {"child_without_border", {L"--at", L"100,100,300,200"}, "label"},
    {"top_level_half_covered", {L"--at", L"100,100,300,200", L"--cover", L"80,150,120,100"}, "top", "cover"},
    {"child_covered_by_a_window_in_front", {L"--at", L"100,100,300,200", L"--cover", L"200,130,60,60"}, "child",
     "cover"},
};

void PrintTo(const OutlineCase& c, std::ostream* os) { *os << c.name; }

class OutlineTest : public Win32FrameTest, public ::testing::WithParamInterface<OutlineCase> {};

TEST_P(OutlineTest, one_call_inverts_only_the_edge_band_where_it_shows_and_a_second_restores_every_pixel) {
    const OutlineCase& c = GetParam();
    std::vector<std::wstring> arguments = c.helperArguments;
    const std::string title = std::string("Umriss ") + c.name;
    arguments.insert(arguments.end(), {L"--title", fensterlot::testing::Wide(title)});
    Win32TestWindows windows(arguments);
    FindOffset();
    const Hwnd hwnd = windows.Id(c.window);
    Points band = EdgeBand(OuterRect(hwnd));
    if (c.coveredBy) {
        const Rect above = OuterRect(windows.Id(c.coveredBy));
        const std::size_t all = band.size();
        std::erase_if(band, [&](const Point& p) { return Inside(above, p); });
        ASSERT_LT(band.size(), all) << "the cover lies elsewhere";
    }
    ASSERT_FALSE(band.empty());
    const HWND foreground = GetForegroundWindow();
    const Screens before = Still(true);
    ASSERT_TRUE(before.x) << "no picture of the X screen";

    Win32FrameDrawing drawing;
    Outline(drawing, hwnd);
    EXPECT_EQ(drawing.Outlined(), std::vector<Hwnd>{hwnd});
    // Rectangular windows of ours, each pixel of the band under exactly one of them.
    EXPECT_EQ(Covered(OuterRects(ShownWindowsOfOurs())), band);
    const Screens outlined = SettledOn(before.windows, band, true);
    EXPECT_EQ(Differences(before.windows, outlined.windows), band);
    ExpectInverted(outlined.windows, before.windows, band);
    ASSERT_TRUE(outlined.x);
    EXPECT_EQ(Differences(*before.x, *outlined.x), band) << "as the X server shows it";
    ExpectInverted(*outlined.x, *before.x, band);
    EXPECT_EQ(GetForegroundWindow(), foreground) << "the outline took the focus";

    Outline(drawing, hwnd);
    EXPECT_EQ(drawing.Outlined(), std::vector<Hwnd>{});
    EXPECT_EQ(ShownWindowsOfOurs(), std::vector<HWND>{}) << "an outline window was left behind";
    const Screens restored = SettledOn(before.windows, {}, true);
    EXPECT_EQ(Differences(before.windows, restored.windows), Points{});
    ASSERT_TRUE(restored.x);
    EXPECT_EQ(Differences(*before.x, *restored.x), Points{}) << "as the X server shows it";
}

INSTANTIATE_TEST_SUITE_P(Windows, OutlineTest, ::testing::ValuesIn(kOutlineCases),
                         [](const ::testing::TestParamInfo<OutlineCase>& info) { return info.param.name; });

// What happens to an outlined window of another process before the second call.
struct ChangeCase {
    const char* name;
    void (*change)(Win32TestWindows& windows);
};

const ChangeCase kChangeCases[] = {
    {"moved",
     [](Win32TestWindows& windows) {
         SetWindowPos(Handle(windows.Id("top")), nullptr, 160, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
     }},
    {"destroyed", [](Win32TestWindows& windows) { windows.Stop(); }},
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class ChangedWindowTest : public Win32FrameTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangedWindowTest, the_second_call_takes_the_outline_away_and_leaves_the_screen_as_repainted) {
    Win32TestWindows windows({L"--at", L"100,100,300,200"});
    const Hwnd hwnd = windows.Id("top");
    const Screens before = Still(false);
    Win32FrameDrawing drawing;
    Outline(drawing, hwnd);
    const Points band = EdgeBand(OuterRect(hwnd));
    const Screens outlined = SettledOn(before.windows, band, false);
    ASSERT_EQ(Differences(before.windows, outlined.windows), band) << "the outline never showed";

    GetParam().change(windows);
    Outline(drawing, hwnd);
    EXPECT_EQ(drawing.Outlined(), std::vector<Hwnd>{});
    EXPECT_EQ(ShownWindowsOfOurs(), std::vector<HWND>{}) << "an outline window was left behind";
    // Wine repaints what lay under the ring and under a gone window a while later; two reads that
    // agree before it has begun would only show the outlined screen again.
    Settled([&](const Win32ScreenPixels& now) { return !Differences(outlined.windows, now).empty(); }, false);
    const Screens after = Still(false);
    // Everything painted afresh, by whatever lies there now.
    RedrawWindow(GetDesktopWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    const Screens repainted = Still(false);
    EXPECT_EQ(Differences(after.windows, repainted.windows), Points{});
    EXPECT_NE(Differences(outlined.windows, after.windows), Points{}) << "nothing changed";
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangedWindowTest, ::testing::ValuesIn(kChangeCases),
                         [](const ::testing::TestParamInfo<ChangeCase>& info) { return info.param.name; });

// The windows that show the outline let the pointer through: the window at a point of the ring is
// the one there without it (on a top-level window's frame, with no window manager and no virtual
// desktop, Wine finds the desktop window there; on the child, the child).
TEST_F(Win32FrameTest, the_window_under_the_outline_is_still_the_window_at_that_point) {
    Win32TestWindows windows({L"--at", L"100,100,300,200"});
    const Hwnd top = windows.Id("top");
    const Hwnd child = windows.Id("child");
    const Rect outer = OuterRect(top);
    const Rect inner = OuterRect(child);
    const POINT points[] = {{outer.left, outer.top + 50}, {outer.left + 1, outer.bottom - 40},
                            {inner.left, inner.top + 10}, {inner.left + 10, inner.top + 1}};
    std::vector<HWND> under;
    for (const POINT& p : points) under.push_back(WindowFromPoint(p));
    EXPECT_EQ(under[2], Handle(child));
    EXPECT_EQ(under[3], Handle(child));
    Win32FrameDrawing drawing;
    Outline(drawing, top);
    Outline(drawing, child);
    PumpMessages();
    const std::vector<HWND> ours = ShownWindowsOfOurs();
    ASSERT_FALSE(ours.empty());
    for (std::size_t i = 0; i < under.size(); ++i) {
        const HWND found = WindowFromPoint(points[i]);
        EXPECT_EQ(found, under[i]) << "point " << i;
        EXPECT_EQ(std::count(ours.begin(), ours.end(), found), 0) << "point " << i << " finds an outline window";
    }
    // And a ring window never answers a hit test from another thread either.
    for (const HWND w : ours) {
        DWORD_PTR hit = 0;
        SendMessageTimeoutW(w, WM_NCHITTEST, 0, MAKELPARAM(points[2].x, points[2].y), SMTO_ABORTIFHUNG, 1000, &hit);
        EXPECT_EQ(static_cast<LRESULT>(hit), HTTRANSPARENT);
    }
}

// Outlines of a child and its parent, taken away in either order, restore the screen.
TEST_F(Win32FrameTest, outlines_of_a_child_and_its_parent_go_in_either_order) {
    Win32TestWindows windows({L"--at", L"100,100,300,200"});
    const Hwnd top = windows.Id("top");
    const Hwnd child = windows.Id("child");
    const Screens before = Still(false);
    for (const bool parentFirst : {true, false}) {
        SCOPED_TRACE(parentFirst ? "parent removed first" : "child removed first");
        Win32FrameDrawing drawing;
        Outline(drawing, top);
        Outline(drawing, child);
        const Points both = EdgeBand(OuterRect(top));
        Points all = both;
        const Points childBand = EdgeBand(OuterRect(child));
        all.insert(all.end(), childBand.begin(), childBand.end());
        std::sort(all.begin(), all.end(), RowByRow);
        const Screens shown = SettledOn(before.windows, all, false);
        EXPECT_EQ(Differences(before.windows, shown.windows), all);
        Outline(drawing, parentFirst ? top : child);
        Outline(drawing, parentFirst ? child : top);
        const Screens restored = SettledOn(before.windows, {}, false);
        EXPECT_EQ(Differences(before.windows, restored.windows), Points{});
    }
}

// A window of this process, destroyed with the object.
class OwnWindow {
public:
    OwnWindow(DWORD style, const Rect& r, HWND parent)
        : hwnd_(CreateWindowExW(0, L"Static", L"", style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                                nullptr, GetModuleHandleW(nullptr), nullptr)) {}
    OwnWindow(const OwnWindow&) = delete;
    OwnWindow& operator=(const OwnWindow&) = delete;
    ~OwnWindow() {
        if (hwnd_) DestroyWindow(hwnd_);
    }
    HWND get() const { return hwnd_; }

private:
    HWND hwnd_;
};

// Where two outlines cross, their pixels are inverted twice: as they were. The second is made
// while the first shows, which is neither a window above it nor what lies beneath.
TEST_F(Win32FrameTest, a_second_outline_across_the_first_inverts_the_pixels_they_share_back) {
    // A borderless parent and, in its corner, a child: their edges meet there.
    const OwnWindow parent(WS_POPUP | WS_VISIBLE | SS_WHITERECT, {300, 300, 500, 430}, nullptr);
    const OwnWindow corner(WS_CHILD | WS_VISIBLE | SS_GRAYRECT, {0, 0, 80, 60}, parent.get());
    ASSERT_TRUE(parent.get() && corner.get());
    const Hwnd top = HandleToLong(parent.get());
    const Hwnd child = HandleToLong(corner.get());
    const Points topBand = EdgeBand(OuterRect(top));
    const Points childBand = EdgeBand(OuterRect(child));
    Points either;
    std::set_symmetric_difference(topBand.begin(), topBand.end(), childBand.begin(), childBand.end(),
                                  std::back_inserter(either), RowByRow);
    ASSERT_LT(either.size(), topBand.size() + childBand.size()) << "the outlines do not cross";
    const Screens before = Still(false);

    for (const bool parentFirst : {true, false}) {
        SCOPED_TRACE(parentFirst ? "parent outlined first" : "child outlined first");
        Win32FrameDrawing drawing;
        Outline(drawing, parentFirst ? top : child);
        Outline(drawing, parentFirst ? child : top);
        const Screens both = SettledOn(before.windows, either, false);
        EXPECT_EQ(Differences(before.windows, both.windows), either);
        Outline(drawing, child);
        Outline(drawing, top);
        const Screens restored = SettledOn(before.windows, {}, false);
        EXPECT_EQ(Differences(before.windows, restored.windows), Points{});
    }
}

TEST_F(Win32FrameTest, no_window_and_a_gone_window_show_nothing) {
    Hwnd gone = 0;
    {
        Win32TestWindows windows({L"--at", L"100,100,300,200"});
        gone = windows.Id("top");
    }
    ASSERT_FALSE(IsWindow(Handle(gone)));
    const Screens before = Still(false);
    Win32FrameDrawing drawing;
    for (const Hwnd hwnd : {Hwnd{0}, gone}) {
        Outline(drawing, hwnd);
        EXPECT_EQ(ShownWindowsOfOurs(), std::vector<HWND>{}) << hwnd;
        Outline(drawing, hwnd);
    }
    EXPECT_EQ(Differences(before.windows, Grab(false).windows), Points{});
}

// The system takes a program's windows away with it, however it ends.
TEST_F(Win32FrameTest, an_outline_goes_with_the_process_that_showed_it_when_it_is_killed) {
    const std::string title = "Umriss des beendeten Programms";
    Win32TestWindows windows({L"--at", L"100,100,300,200", L"--title", fensterlot::testing::Wide(title)});
    FindOffset();
    const Hwnd top = windows.Id("top");
    const Points band = EdgeBand(OuterRect(top));
    const Screens before = Still(true);
    ASSERT_TRUE(before.x);

    Win32ChildProcess holder(ProgramBesideThis(L"fensterlot-win32-outline-holder.exe") + L" " + std::to_wstring(top));
    ASSERT_TRUE(holder.Started());
    std::string line;
    ASSERT_TRUE(holder.ReadLine(line));
    ASSERT_EQ(line, "shown");
    const Screens outlined = SettledOn(before.windows, band, true);
    ASSERT_EQ(Differences(before.windows, outlined.windows), band) << "the holder's outline does not show";
    ASSERT_TRUE(outlined.x);
    EXPECT_EQ(Differences(*before.x, *outlined.x), band) << "as the X server shows it";

    holder.Kill();
    EXPECT_EQ(holder.Wait(0), 1) << "not ended by TerminateProcess";
    const Screens after = SettledOn(before.windows, {}, true);
    EXPECT_EQ(Differences(before.windows, after.windows), Points{});
    ASSERT_TRUE(after.x);
    EXPECT_EQ(Differences(*before.x, *after.x), Points{}) << "as the X server shows it";
}

}  // namespace
