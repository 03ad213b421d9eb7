// The capture by a low-level mouse hook, with the real pointer moved and clicked from the X side
// over a window of another process.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "capturing_window.h"
#include "forms/win32/captured_pointer.h"
#include "forms/win32/win32_input_source.h"
#include "win32_test_windows.h"
#include "x_pointer.h"

namespace {

using fensterlot::testing::CapturedMessage;
using fensterlot::testing::CapturingWindow;
using fensterlot::testing::ClickAt;
using fensterlot::testing::MovePointer;
using fensterlot::testing::PumpMessages;
using fensterlot::testing::Win32TestWindows;
using forms::win32::kCapturedMove;
using forms::win32::kCapturedRelease;
using forms::win32::PointerEventPosition;
using forms::win32::Win32InputSource;

HWND Handle(std::int32_t id) { return static_cast<HWND>(LongToHandle(id)); }

std::string Text(POINT point) { return std::to_string(point.x) + "," + std::to_string(point.y); }

// The other process's window "top" at 100,100 (outer, 400 by 300), with its Edit at 124,143 to
// 324,173; the test's capturing window apart from it, at 600,450.
constexpr POINT kOverTop{420, 350};
constexpr POINT kOverEdit{200, 158};
constexpr POINT kOverCapturing{700, 550};
// Where each test starts the pointer, inside its capturing window and apart from every point
// above: a move to where the pointer already is makes no event.
constexpr POINT kStart{800, 600};

// Every line the helper printed until it reports a press, which must come; the press is the last.
std::vector<std::string> LinesUntilPress(Win32TestWindows& helper) {
    std::vector<std::string> lines;
    std::string line;
    while (helper.ReadLine(line)) {
        lines.push_back(line);
        if (line.find(" down ") != std::string::npos) break;
    }
    return lines;
}

std::string Press(const char* button, POINT point) {
    return std::string("button ") + button + " down " + std::to_string(point.x) + " " + std::to_string(point.y);
}

class CaptureTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(MovePointer(kStart)); }

    Win32TestWindows helper_{{L"--clicks"}};
    PointerEventPosition events_;
    Win32InputSource source_{events_};
    CapturingWindow window_{events_, source_, 600, 450, 250, 200};
};

TEST_F(CaptureTest, moves_over_any_program_arrive_with_their_point_as_the_message_position) {
    struct Case {
        const char* over;
        POINT point;
        HWND beneath;
    };
    const Case cases[] = {
        {"the other process's window", kOverTop, Handle(helper_.Id("top"))},
        {"the other process's Edit", kOverEdit, Handle(helper_.Id("child"))},
        {"the capturing window itself", kOverCapturing, window_.Handle()},
    };
    ASSERT_TRUE(source_.Capture(window_.Id()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.over);
        ASSERT_EQ(WindowFromPoint(c.point), c.beneath) << "the layout the cases assume";
        ASSERT_TRUE(MovePointer(c.point));
        const std::optional<CapturedMessage> move = window_.WaitFor(kCapturedMove, c.point);
        ASSERT_TRUE(move) << "no move to " << Text(c.point);
        EXPECT_EQ(move->button, 0u);
        EXPECT_EQ(move->messagePos, winops::MakePointValue(c.point.x, c.point.y));
    }
    EXPECT_EQ(source_.MessagePos(), std::nullopt) << "outside the handling of a pointer event";
}

TEST_F(CaptureTest, releases_arrive_with_their_button_and_the_window_beneath_never_sees_the_click) {
    struct Case {
        int xButton;
        WPARAM virtualKey;
        POINT point;
    };
    const Case cases[] = {
        {1, VK_LBUTTON, kOverTop},
        {2, VK_MBUTTON, POINT{kOverTop.x - 10, kOverTop.y}},
        {3, VK_RBUTTON, POINT{kOverTop.x - 20, kOverTop.y}},
    };
    ASSERT_TRUE(source_.Capture(window_.Id()));
    for (const Case& c : cases) {
        SCOPED_TRACE("X button " + std::to_string(c.xButton));
        ASSERT_TRUE(ClickAt(c.point, c.xButton));
        const std::optional<CapturedMessage> release = window_.WaitFor(kCapturedRelease, c.point);
        ASSERT_TRUE(release) << "no release at " << Text(c.point);
        EXPECT_EQ(release->button, c.virtualKey);
        EXPECT_EQ(release->messagePos, winops::MakePointValue(c.point.x, c.point.y));
    }

    // Once the capture ends, the next click reaches the helper: had one of the captured ones got
    // through, the helper would have reported it first.
    source_.Release();
    const POINT after{kOverTop.x - 30, kOverTop.y + 20};
    ASSERT_TRUE(ClickAt(after));
    EXPECT_EQ(LinesUntilPress(helper_), std::vector<std::string>{Press("left", after)});
}

// The two ends of a capture: Release, and the end of the source.
class CaptureEndTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { ASSERT_TRUE(MovePointer(kStart)); }

    Win32TestWindows helper_{{L"--clicks"}};
    // The window handles its messages with a source that lives as long as it does; the capture's
    // source is the one that ends.
    PointerEventPosition events_;
    Win32InputSource positions_{events_};
    CapturingWindow window_{events_, positions_, 600, 450, 250, 200};
    std::unique_ptr<Win32InputSource> source_ = std::make_unique<Win32InputSource>(events_);
};

TEST_P(CaptureEndTest, after_the_end_no_move_arrives_and_clicks_reach_the_window_beneath) {
    ASSERT_TRUE(source_->Capture(window_.Id()));
    ASSERT_TRUE(MovePointer(kOverEdit));
    ASSERT_TRUE(window_.WaitFor(kCapturedMove, kOverEdit)) << "the capture held before its end";

    if (GetParam()) {
        source_->Release();
    } else {
        source_.reset();
    }
    const std::size_t before = window_.Received().size();
    // Windows has moved its cursor once the move is past every hook: had one stayed, its post
    // would be waiting by then.
    ASSERT_TRUE(MovePointer(kOverTop));
    PumpMessages();
    EXPECT_EQ(window_.Received().size(), before);

    ASSERT_TRUE(ClickAt(kOverTop));
    EXPECT_EQ(LinesUntilPress(helper_), std::vector<std::string>{Press("left", kOverTop)});
    PumpMessages();
    EXPECT_EQ(window_.Received().size(), before);
}

INSTANTIATE_TEST_SUITE_P(Ends, CaptureEndTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "by_release" : "by_destruction";
                         });

TEST_F(CaptureTest, capturing_a_second_window_moves_the_capture_to_it) {
    CapturingWindow second(events_, source_, 600, 100, 250, 200);
    ASSERT_TRUE(source_.Capture(window_.Id()));
    ASSERT_TRUE(source_.Capture(second.Id()));
    ASSERT_TRUE(MovePointer(kOverTop));
    ASSERT_TRUE(second.WaitFor(kCapturedMove, kOverTop));
    PumpMessages();
    EXPECT_TRUE(window_.Received().empty());
}

TEST(Win32InputSource, captures_only_windows_and_one_source_a_thread_at_a_time) {
    PointerEventPosition events;
    Win32InputSource first(events);
    Win32InputSource second(events);
    CapturingWindow window(events, first, 600, 450, 250, 200);
    EXPECT_FALSE(first.Capture(0));
    HWND gone = CreateWindowExW(0, L"Static", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(gone);
    EXPECT_FALSE(first.Capture(HandleToLong(gone)));

    ASSERT_TRUE(first.Capture(window.Id()));
    EXPECT_FALSE(second.Capture(window.Id())) << "this thread's hook is the first source's";
    first.Release();
    ASSERT_TRUE(second.Capture(window.Id()));
    second.Release();
    {
        Win32InputSource ending(events);
        ASSERT_TRUE(ending.Capture(window.Id()));
        EXPECT_FALSE(second.Capture(window.Id()));
    }
    EXPECT_TRUE(second.Capture(window.Id())) << "the ended source left this thread's hook taken";
}

TEST(Win32InputSource, message_position_is_the_innermost_pointer_event_being_handled) {
    PointerEventPosition events;
    Win32InputSource source(events);
    EXPECT_EQ(source.MessagePos(), std::nullopt);
    {
        const PointerEventPosition::Scope outer(events, POINT{300, 200});
        EXPECT_EQ(source.MessagePos(), winops::MakePointValue(300, 200));
        {
            // Left of and above the primary screen, as on a second monitor there.
            const PointerEventPosition::Scope inner(events, POINT{-5, -70});
            ASSERT_TRUE(source.MessagePos());
            EXPECT_EQ(winops::PointX(*source.MessagePos()), -5);
            EXPECT_EQ(winops::PointY(*source.MessagePos()), -70);
        }
        EXPECT_EQ(source.MessagePos(), winops::MakePointValue(300, 200));
    }
    EXPECT_EQ(source.MessagePos(), std::nullopt);
}

TEST(Win32InputSource, captured_point_reads_the_signed_position_the_hook_packs) {
    const POINT cases[] = {{0, 0}, {1023, 767}, {-5, -70}, {-32768, 32767}};
    for (const POINT& point : cases) {
        const POINT read = forms::win32::CapturedPoint(MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
        EXPECT_EQ(read.x, point.x) << Text(point);
        EXPECT_EQ(read.y, point.y) << Text(point);
    }
}

}  // namespace
