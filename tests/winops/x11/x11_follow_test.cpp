// The backend following the desktop while it holds the capture: answers with no reply awaited, changes taken in, outlines found outdated.
#include <poll.h>
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "backend_fixture.h"
#include "helper/waiting.h"
#include "reply_counter.h"
#include "winops/x11/x11_connection_lost.h"
#include "wndpeek/frame_highlighter.h"

namespace winops::x11::testing {
namespace {

using fensterlot::testing::ReplyCounter;
using fensterlot::testing::WaitFor;
using wndpeek::InvertWindowFrame;

class FollowTest : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        if (HasFatalFailure()) return;
        // The backend's connection through a relay that counts the replies it receives.
        auto connection = X11Connection::Open(counter_.Display().c_str());
        ASSERT_TRUE(connection);
        backend_ = connection.get();
        ws_ = std::make_unique<X11WindowSystem>(std::move(connection));
    }

    // Takes in what arrives until a change of `kind` to `window` is among it; false when none came
    // within five seconds.
    bool AwaitChange(Hwnd window, WindowChange::Kind kind) {
        return WaitFor(
            [&] {
                pollfd readable{ws_->EventDescriptor(), POLLIN, 0};
                poll(&readable, 1, 50);
                for (const WindowChange& change : ws_->TakeChanges())
                    if (change.window == window && change.kind == kind) return true;
                return false;
            },
            std::chrono::seconds(5));
    }

    // Takes in what arrives until the outline of `window` is outdated; false when that has not
    // come to pass within five seconds.
    bool AwaitOutdated(Hwnd window) {
        return WaitFor(
            [&] {
                pollfd readable{ws_->EventDescriptor(), POLLIN, 0};
                poll(&readable, 1, 50);
                ws_->TakeChanges();
                return ws_->OutlineOutdated(window);
            },
            std::chrono::seconds(5));
    }

    Hwnd Id(const TestWindows& windows, const char* name) { return static_cast<Hwnd>(windows.Id(name)); }
    void Configure(Hwnd window, std::uint16_t mask, std::vector<std::uint32_t> values) {
        xcb_configure_window(reader_->get(), static_cast<xcb_window_t>(window), mask, values.data());
        reader_->Sync();
    }

    ReplyCounter counter_;
};

TEST_F(FollowTest, while_capturing_every_answer_comes_with_no_reply_awaited) {
    TestWindows windows({"--geometry", "300x200+40+40", "--children", "1"});
    const Hwnd top = Id(windows, "top");
    const Hwnd child = Id(windows, "child0");
    Rect childRect = ServerOuterRect(static_cast<xcb_window_t>(child));
    ws_->SetCapture(top);
    const long before = counter_.Replies();

    const std::uint32_t inChild = MakePointValue(childRect.left + 2, childRect.top + 2);
    EXPECT_EQ(ws_->WindowFromPoint(inChild), child);
    EXPECT_EQ(ws_->GetParent(child), top);
    EXPECT_EQ(ws_->GetChildWindows(top), std::vector<Hwnd>{child});
    std::string text;
    EXPECT_GT(ws_->GetWindowText(top, text, kQueryBufferSize), 0);
    EXPECT_GT(ws_->GetClassName(top, text, kQueryBufferSize), 0);
    Rect rect;
    EXPECT_TRUE(ws_->GetWindowRect(child, rect));
    EXPECT_EQ(rect, childRect);
    WindowAttributes attributes;
    EXPECT_TRUE(ws_->GetWindowAttributes(child, attributes));
    EXPECT_EQ(attributes.mapState, MapState::Viewable);
    EXPECT_EQ(ws_->GetWindowTask(top), windows.Pid());
    EXPECT_EQ(ws_->ClientWindowFromPoint(inChild), top);
    InvertWindowFrame(*ws_, child);
    InvertWindowFrame(*ws_, child);
    xcb_flush(backend_->get());

    // One round trip of the test's own, to be sure the relay has carried everything before.
    ConnectionHolds(*ws_);
    EXPECT_EQ(counter_.Replies(), before + 1);
    ws_->ReleaseCapture();
}

TEST_F(FollowTest, a_window_moved_by_another_client_outdates_its_outline_until_it_is_drawn_again) {
    TestWindows windows({"--geometry", "300x200+40+40"});
    const Hwnd top = Id(windows, "top");
    ws_->SetCapture(top);
    InvertWindowFrame(*ws_, top);
    EXPECT_FALSE(ws_->OutlineOutdated(top));

    // Under a window manager the manager moves its frame, and the window with it.
    Configure(top, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, {120, 90});
    ASSERT_TRUE(AwaitOutdated(top)) << "the move never outdated the outline";
    InvertWindowFrame(*ws_, top);  // off
    InvertWindowFrame(*ws_, top);  // on, where the window is now
    EXPECT_FALSE(ws_->OutlineOutdated(top));
    Rect rect;
    ws_->GetWindowRect(top, rect);
    EXPECT_EQ(rect, ServerOuterRect(static_cast<xcb_window_t>(top)));
    ws_->ReleaseCapture();
}

TEST_F(FollowTest, a_window_put_over_the_outlined_one_and_taken_away_outdates_the_outline_each_time) {
    TestWindows windows({"--geometry", "300x200+40+40"});
    const Hwnd top = Id(windows, "top");
    ws_->SetCapture(top);
    InvertWindowFrame(*ws_, top);
    // Another client's window over the outlined window's left edge.
    xcb_connection_t* c = reader_->get();
    const xcb_window_t cover = xcb_generate_id(c);
    const std::uint32_t values[] = {reader_->screen()->white_pixel, 1u};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, cover, reader_->root(), 20, 80, 60, 60, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(c, cover);
    reader_->Sync();
    ASSERT_TRUE(AwaitChange(static_cast<Hwnd>(cover), WindowChange::Kind::Mapped)) << "the cover's map never came in";
    EXPECT_TRUE(ws_->OutlineOutdated(top));
    EXPECT_EQ(ws_->WindowFromPoint(MakePointValue(50, 100)), static_cast<Hwnd>(cover));
    InvertWindowFrame(*ws_, top);
    InvertWindowFrame(*ws_, top);
    EXPECT_FALSE(ws_->OutlineOutdated(top));

    xcb_unmap_window(c, cover);
    reader_->Sync();
    ASSERT_TRUE(AwaitChange(static_cast<Hwnd>(cover), WindowChange::Kind::Unmapped)) << "the cover's unmap never came in";
    EXPECT_TRUE(ws_->OutlineOutdated(top));
    EXPECT_EQ(ws_->WindowFromPoint(MakePointValue(50, 100)), top);
    ws_->ReleaseCapture();
}

TEST_F(FollowTest, a_title_another_client_sets_is_read_from_the_mirror_once_it_is_reported) {
    TestWindows windows({"--geometry", "300x200+40+40"});
    const Hwnd top = Id(windows, "top");
    ws_->SetCapture(top);
    const std::string title = "Neuer Titel ✓";
    xcb_change_property(reader_->get(), XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(top),
                        reader_->Atom("_NET_WM_NAME"), reader_->Atom("UTF8_STRING"), 8,
                        static_cast<std::uint32_t>(title.size()), title.data());
    reader_->Sync();
    ASSERT_TRUE(AwaitChange(top, WindowChange::Kind::PropertyChanged)) << "the title's change never came in";
    std::string text;
    ws_->GetWindowText(top, text, kQueryBufferSize);
    EXPECT_EQ(text.c_str(), title);
    ws_->ReleaseCapture();
}

TEST_F(FollowTest, the_outline_windows_of_its_own_are_no_change_of_the_desktop) {
    TestWindows windows({"--geometry", "300x200+40+40"});
    const Hwnd top = Id(windows, "top");
    ws_->SetCapture(top);
    ws_->TakeChanges();
    InvertWindowFrame(*ws_, top);
    InvertWindowFrame(*ws_, top);
    InvertWindowFrame(*ws_, top);
    ConnectionHolds(*ws_);  // every notice of the outline's windows has come in
    EXPECT_TRUE(ws_->TakeChanges().empty());
    ws_->ReleaseCapture();
}

TEST_F(FollowTest, after_the_release_nothing_is_followed_and_the_server_is_asked_again) {
    TestWindows windows({"--geometry", "300x200+40+40"});
    const Hwnd top = Id(windows, "top");
    ws_->SetCapture(top);
    const Rect before = ServerOuterRect(static_cast<xcb_window_t>(top));
    ws_->ReleaseCapture();
    Configure(top, XCB_CONFIG_WINDOW_X, {140});
    // A window manager moves the window when it has read the request: wait until it has.
    ASSERT_TRUE(WaitFor([&] { return ServerOuterRect(static_cast<xcb_window_t>(top)) != before; }, std::chrono::seconds(5)))
        << "the window did not move within 5 s";
    ConnectionHolds(*ws_);
    EXPECT_TRUE(ws_->TakeChanges().empty());
    Rect rect;
    ws_->GetWindowRect(top, rect);
    EXPECT_EQ(rect, ServerOuterRect(static_cast<xcb_window_t>(top)));
    ExpectNoStrayErrors();
}

}  // namespace
}  // namespace winops::x11::testing
