// The X11 backend under test beside a reading connection of the test's own, on the test's X server.
#pragma once

#include <unistd.h>
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "helper/waiting.h"
#include "helper/x_test_support.h"
#include "winops/x11/x11_connection.h"
#include "winops/x11/x11_window_system.h"

namespace winops::x11::testing {

using fensterlot::testing::ScreenPixels;
using fensterlot::testing::TestWindows;

inline bool EnvironmentNames(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// Everything written to stderr (fd 2) while it lives; Take() ends the capture and gives it.
class StderrCapture {
public:
    StderrCapture() {
        std::fflush(stderr);
        if (pipe(fds_) != 0) return;
        saved_ = dup(STDERR_FILENO);
        dup2(fds_[1], STDERR_FILENO);
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;
    ~StderrCapture() { Take(); }

    std::string Take() {
        if (saved_ < 0) return text_;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
        close(fds_[1]);
        // A helper process started meanwhile holds the pipe too: what has come within a second.
        fensterlot::testing::ReadToEnd({{fds_[0], &text_}}, std::chrono::seconds(1));
        close(fds_[0]);
        return text_;
    }

private:
    int fds_[2] = {-1, -1};
    int saved_ = -1;
    std::string text_;
};

class BackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        reader_ = X11Connection::Open();
        auto connection = X11Connection::Open();
        ASSERT_TRUE(reader_ && connection) << "no X server on DISPLAY; run through scripts/with-x";
        ASSERT_TRUE(fensterlot::testing::WaitForWindowManager()) << "the window manager never came up";
        ASSERT_TRUE(fensterlot::testing::WaitForCompositor()) << "the compositing manager never came up";
        backend_ = connection.get();
        ws_ = std::make_unique<X11WindowSystem>(std::move(connection));
    }

    static bool Composited() { return EnvironmentNames("FENSTERLOT_TEST_COMPOSITOR"); }
    static bool Managed() { return EnvironmentNames("FENSTERLOT_TEST_WM"); }

    ScreenPixels Screen() { return ScreenPixels::GrabScreen(reader_->get()); }

    // The screen once nothing has changed on it for a moment (a manager may still be painting; a
    // compositing manager that has just taken its selection may not have painted the screen yet).
    ScreenPixels SettledScreen() {
        const auto pause = std::chrono::milliseconds(Composited() ? 100 : Managed() ? 60 : 5);
        const int unchangedNeeded = Composited() ? 4 : 1;
        ScreenPixels last = Screen();
        int unchanged = 0;
        for (int i = 0; i < 100; ++i) {
            std::this_thread::sleep_for(pause);
            ScreenPixels now = Screen();
            unchanged = now == last ? unchanged + 1 : 0;
            if (unchanged >= unchangedNeeded) return now;
            last = std::move(now);
        }
        ADD_FAILURE() << "the screen never settled";
        return last;
    }

    // The screen as soon as `wanted` holds of it; a compositing manager shows changes a little
    // later. Without one the first grab must already do.
    ScreenPixels ScreenOnce(const std::function<bool(const ScreenPixels&)>& wanted) {
        // A window manager repaints its frames when they are exposed, a moment later too.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(Composited() || Managed() ? 5 : 0);
        for (;;) {
            ScreenPixels now = Screen();
            if (wanted(now) || std::chrono::steady_clock::now() >= deadline) return now;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // The screen as every window paints it afresh: a window of the reader's covers the whole screen
    // for a moment, and all beneath repaint what it exposes when it goes. What an outline left
    // behind is gone from this screen.
    ScreenPixels RepaintedScreen() {
        xcb_connection_t* c = reader_->get();
        const xcb_screen_t& screen = *reader_->screen();
        const xcb_window_t cover = xcb_generate_id(c);
        const std::uint32_t values[] = {screen.black_pixel, 1u};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, cover, screen.root, 0, 0, screen.width_in_pixels,
                          screen.height_in_pixels, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(c, cover);
        reader_->Sync();
        xcb_destroy_window(c, cover);
        reader_->Sync();
        return SettledScreen();
    }

    // The outer rectangle as the reading connection finds it: the inside's origin on the screen,
    // with the border around it.
    Rect ServerOuterRect(xcb_window_t window) {
        xcb_connection_t* c = reader_->get();
        auto* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
        auto* origin = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, reader_->root(), 0, 0),
                                                       nullptr);
        Rect rect;
        if (geometry && origin) {
            const int b = geometry->border_width;
            rect = {origin->dst_x - b, origin->dst_y - b, origin->dst_x + geometry->width + b,
                    origin->dst_y + geometry->height + b};
        }
        std::free(geometry);
        std::free(origin);
        return rect;
    }

    std::vector<Rect> OuterRects(const std::vector<xcb_window_t>& windows) {
        std::vector<Rect> rects;
        for (const xcb_window_t w : windows) rects.push_back(ServerOuterRect(w));
        return rects;
    }

    // The inside (within the border) as the reading connection finds it.
    Rect ServerInsideRect(xcb_window_t window) {
        auto* geometry = xcb_get_geometry_reply(reader_->get(), xcb_get_geometry(reader_->get(), window), nullptr);
        const int b = geometry ? geometry->border_width : 0;
        std::free(geometry);
        const Rect outer = ServerOuterRect(window);
        return {outer.left + b, outer.top + b, outer.right - b, outer.bottom - b};
    }

    // The root's children, bottom of the stacking order first.
    std::vector<xcb_window_t> RootChildren() {
        auto* reply = xcb_query_tree_reply(reader_->get(), xcb_query_tree(reader_->get(), reader_->root()), nullptr);
        std::vector<xcb_window_t> children;
        if (reply) {
            const xcb_window_t* ids = xcb_query_tree_children(reply);
            children.assign(ids, ids + xcb_query_tree_children_length(reply));
        }
        std::free(reply);
        return children;
    }

    // The root's children now that were not among `before`: the windows of an outline among them.
    std::vector<xcb_window_t> NewRootChildren(const std::vector<xcb_window_t>& before) {
        std::vector<xcb_window_t> added;
        for (const xcb_window_t w : RootChildren())
            if (std::find(before.begin(), before.end(), w) == before.end()) added.push_back(w);
        return added;
    }

    // Errors nobody took arrive as events on the backend's connection: there must be none.
    void ExpectNoStrayErrors() {
        backend_->Sync();
        while (xcb_generic_event_t* event = xcb_poll_for_event(backend_->get())) {
            EXPECT_NE(event->response_type, 0) << "an X error reached the event queue, code "
                                               << int(reinterpret_cast<xcb_generic_error_t*>(event)->error_code);
            std::free(event);
        }
        // And those the backend read while looking for events of its own.
        for (const auto& event : backend_->TakeKeptEvents())
            EXPECT_NE(event->response_type, 0) << "an X error reached the event queue, code "
                                               << int(reinterpret_cast<xcb_generic_error_t*>(event.get())->error_code);
    }

    std::unique_ptr<X11Connection> reader_;
    std::unique_ptr<X11WindowSystem> ws_;
    X11Connection* backend_ = nullptr;  // the backend's own connection, owned by ws_
};

}  // namespace winops::x11::testing
