// Windows made by a second client of the test's X server, for the query tests to look at.
#pragma once

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <thread>
#include <utility>

#include "winops/records.h"
#include "winops/x11/x11_connection.h"

namespace winops::x11::testing {

// A window of the making connection, destroyed when it goes out of scope.
class MadeWindow {
public:
    MadeWindow(X11Connection& maker, xcb_window_t parent, int x, int y, int width, int height,
               std::uint16_t window_class = XCB_WINDOW_CLASS_INPUT_OUTPUT, bool override_redirect = false)
        : maker_(&maker), id_(xcb_generate_id(maker.get())) {
        const std::uint32_t values[] = {override_redirect ? 1u : 0u};
        xcb_create_window(maker.get(), XCB_COPY_FROM_PARENT, id_, parent, static_cast<std::int16_t>(x),
                          static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width),
                          static_cast<std::uint16_t>(height), 0, window_class, XCB_COPY_FROM_PARENT,
                          XCB_CW_OVERRIDE_REDIRECT, values);
        // The asking connection must find it: requests of two connections are not ordered.
        maker.Sync();
    }
    MadeWindow(const MadeWindow&) = delete;
    MadeWindow& operator=(const MadeWindow&) = delete;
    ~MadeWindow() { Destroy(); }

    xcb_window_t id() const { return id_; }
    Hwnd hwnd() const { return static_cast<Hwnd>(id_); }

    void Destroy() {
        if (id_ == XCB_NONE) return;
        xcb_destroy_window(maker_->get(), id_);
        maker_->Sync();
        id_ = XCB_NONE;
    }

    void SetProperty(xcb_atom_t property, xcb_atom_t type, std::string_view bytes) {
        xcb_change_property(maker_->get(), XCB_PROP_MODE_REPLACE, id_, property, type, 8,
                            static_cast<std::uint32_t>(bytes.size()), bytes.data());
        maker_->Sync();
    }

    void SetEmptyInputShape() {
        xcb_shape_rectangles(maker_->get(), XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED,
                             id_, 0, 0, 0, nullptr);
        maker_->Sync();
    }

    // Maps a child window: nobody redirects that, so it is mapped when the server has the request.
    void Map() {
        xcb_map_window(maker_->get(), id_);
        maker_->Sync();
    }

    // Maps a top-level and waits until the server shows it. A window manager may take a while to
    // frame it; openbox drops the map requests that reach it in its first moments after taking
    // WM_S0, so the request is repeated now and then (mapping again is harmless).
    void MapAndWait() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (int round = 0;; ++round) {
            if (round % 40 == 0) {
                xcb_map_window(maker_->get(), id_);
                xcb_flush(maker_->get());
            }
            auto* reply = xcb_get_window_attributes_reply(
                maker_->get(), xcb_get_window_attributes(maker_->get(), id_), nullptr);
            const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(reply);
            if (viewable) return;
            ASSERT_TRUE(std::chrono::steady_clock::now() < deadline) << "window " << id_ << " never became viewable";
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // Where a point of the window lies on the screen.
    std::pair<int, int> ScreenPoint(int x, int y) {
        auto* reply = xcb_translate_coordinates_reply(
            maker_->get(),
            xcb_translate_coordinates(maker_->get(), id_, maker_->root(), static_cast<std::int16_t>(x),
                                      static_cast<std::int16_t>(y)),
            nullptr);
        std::pair<int, int> point{-1, -1};
        if (reply) point = {reply->dst_x, reply->dst_y};
        std::free(reply);
        return point;
    }

private:
    X11Connection* maker_;
    xcb_window_t id_;
};

// The connection that makes the windows, open for the whole test program (x_environment.cpp);
// null when there is no X server. One connection keeps every window id unique: a client that
// disconnects gives its id range to the next one, and a window manager still busy with a window
// gone a moment ago would otherwise act on a new window of the same id.
X11Connection* SharedMaker();

// Two clients of the test's server: `x` asks the questions, `maker` makes the windows asked about.
class XQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        x_ = X11Connection::Open();
        maker_ = SharedMaker();
        ASSERT_TRUE(x_ && maker_) << "no X server on DISPLAY; run through scripts/with-x";
    }

    // Nothing that a query left behind: an error taken by no one arrives as an event.
    void ExpectNoStrayErrors() {
        x_->Sync();
        while (xcb_generic_event_t* event = xcb_poll_for_event(x_->get())) {
            EXPECT_NE(event->response_type, 0) << "an X error reached the event queue, code "
                                               << int(reinterpret_cast<xcb_generic_error_t*>(event)->error_code);
            std::free(event);
        }
    }

    X11Connection& x() { return *x_; }
    X11Connection& maker() { return *maker_; }
    xcb_window_t root() const { return maker_->root(); }

private:
    std::unique_ptr<X11Connection> x_;
    X11Connection* maker_ = nullptr;
};

}  // namespace winops::x11::testing
