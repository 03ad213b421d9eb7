// The window manager's frame asked ahead: without a manager, from openbox, and from a manager of the test's that drops the first question or never answers.
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "helper/waiting.h"
#include "winops/x11/x11_connection.h"
#include "winops/x11/x11_frame_forecast.h"
#include "x_fixture.h"

namespace winops {

std::ostream& operator<<(std::ostream& out, const FrameMargins& m) {
    return out << "left " << m.left << ", top " << m.top << ", right " << m.right << ", bottom " << m.bottom;
}

namespace x11::testing {
namespace {

using namespace std::chrono_literals;
using fensterlot::testing::WaitFor;

bool WindowManagerRuns() {
    const char* wm = std::getenv("FENSTERLOT_TEST_WM");
    return wm && *wm;
}

// Gives the forecast its turns until it is settled; its frame, empty if it is not within `limit`.
std::optional<FrameMargins> Settle(FrameForecast& forecast, const std::function<void()>& meanwhile = [] {},
                                   std::chrono::milliseconds limit = 10s) {
    WaitFor(
        [&] {
            meanwhile();
            return !forecast.Turn().has_value();
        },
        limit);
    return forecast.Frame();
}

// The four CARDINALs of a window's _NET_FRAME_EXTENTS (left, right, top, bottom); empty while unset.
std::vector<std::uint32_t> Extents(X11Connection& x, xcb_window_t window) {
    auto* reply = xcb_get_property_reply(
        x.get(), xcb_get_property(x.get(), 0, window, x.Atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4), nullptr);
    std::vector<std::uint32_t> values;
    if (reply && xcb_get_property_value_length(reply) == 16) {
        const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        values.assign(v, v + 4);
    }
    std::free(reply);
    return values;
}

TEST_F(XQueryTest, without_a_window_manager_the_frame_is_none_at_once_and_with_one_the_frame_it_gives) {
    const auto forecast = AskFrameForecast();
    if (!WindowManagerRuns()) {
        ASSERT_TRUE(forecast->Frame().has_value()) << "no manager runs, yet the forecast waits";
        EXPECT_EQ(*forecast->Frame(), FrameMargins{});
        EXPECT_FALSE(forecast->Turn().has_value());
        return;
    }
    EXPECT_GE(forecast->Descriptor(), 0);
    const std::optional<FrameMargins> frame = Settle(*forecast);
    ASSERT_TRUE(frame.has_value()) << "the forecast never settled";
    // The frame the manager then puts around a window of fixed size, as the forms are.
    MadeWindow window(maker(), root(), 0, 0, 100, 100);
    std::uint32_t hints[18] = {16 | 32, 0, 0, 0, 0, 100, 100, 100, 100};  // PMinSize | PMaxSize
    xcb_change_property(maker().get(), XCB_PROP_MODE_REPLACE, window.id(), XCB_ATOM_WM_NORMAL_HINTS,
                        XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
    window.MapAndWait();
    std::vector<std::uint32_t> extents;
    ASSERT_TRUE(WaitFor([&] { return (extents = Extents(maker(), window.id())).size() == 4; }))
        << "the manager never set _NET_FRAME_EXTENTS on a window it framed";
    EXPECT_EQ(*frame, (FrameMargins{static_cast<int>(extents[0]), static_cast<int>(extents[2]),
                                    static_cast<int>(extents[1]), static_cast<int>(extents[3])}));
    EXPECT_NE(*frame, FrameMargins{});
}

// A window manager of the test's own, on a connection of its own: it announces itself on the root,
// hears the questions sent there, and answers the ones it is told to. It goes, and its
// announcement with it, at the end of the test.
class ManagerOfTheTest {
public:
    ManagerOfTheTest() : x_(X11Connection::Open()) {
        check_ = xcb_generate_id(x_->get());
        xcb_create_window(x_->get(), XCB_COPY_FROM_PARENT, check_, x_->root(), 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const std::uint32_t events[] = {XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
        xcb_change_window_attributes(x_->get(), x_->root(), XCB_CW_EVENT_MASK, events);
        xcb_change_property(x_->get(), XCB_PROP_MODE_REPLACE, x_->root(), x_->Atom("_NET_SUPPORTING_WM_CHECK"),
                            XCB_ATOM_WINDOW, 32, 1, &check_);
        x_->Sync();
    }
    ~ManagerOfTheTest() {
        xcb_delete_property(x_->get(), x_->root(), x_->Atom("_NET_SUPPORTING_WM_CHECK"));
        x_->Sync();
    }
    ManagerOfTheTest(const ManagerOfTheTest&) = delete;
    ManagerOfTheTest& operator=(const ManagerOfTheTest&) = delete;

    // Reads the questions that have come; from the `answerFrom`-th on (counting from 1), each is
    // answered with `extents` (left, right, top, bottom), set on the window that asks.
    void Serve(int answerFrom, const std::uint32_t (&extents)[4]) {
        const xcb_atom_t request = x_->Atom("_NET_REQUEST_FRAME_EXTENTS");
        while (xcb_generic_event_t* event = xcb_poll_for_event(x_->get())) {
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE && message->type == request &&
                ++questions >= answerFrom)
                xcb_change_property(x_->get(), XCB_PROP_MODE_REPLACE, message->window, x_->Atom("_NET_FRAME_EXTENTS"),
                                    XCB_ATOM_CARDINAL, 32, 4, extents);
            std::free(event);
        }
        xcb_flush(x_->get());
    }

    int questions = 0;

private:
    std::unique_ptr<X11Connection> x_;
    xcb_window_t check_ = XCB_NONE;
};

// The manager hears and answers between the forecast's turns, in the same thread: a forecast that
// waited for its answer would never have it.
TEST_F(XQueryTest, a_question_the_manager_drops_goes_again_and_its_answer_comes_in_without_waiting) {
    if (WindowManagerRuns()) GTEST_SKIP() << "the test's own manager needs a server without one";
    ManagerOfTheTest manager;
    const auto forecast = AskFrameForecast();
    EXPECT_FALSE(forecast->Frame().has_value());
    const std::uint32_t extents[4] = {1, 2, 23, 4};  // left, right, top, bottom
    const std::optional<FrameMargins> frame = Settle(*forecast, [&] { manager.Serve(2, extents); });
    ASSERT_TRUE(frame.has_value()) << "the forecast never settled; the manager heard " << manager.questions;
    EXPECT_EQ(*frame, (FrameMargins{.left = 1, .top = 23, .right = 2, .bottom = 4}));
    EXPECT_GE(manager.questions, 2);
    EXPECT_EQ(forecast->Descriptor(), -1) << "a settled forecast still wants to be woken";
}

TEST_F(XQueryTest, a_manager_that_never_answers_gives_no_frame_once_the_patience_is_over) {
    if (WindowManagerRuns()) GTEST_SKIP() << "the test's own manager needs a server without one";
    ManagerOfTheTest manager;
    const auto forecast = AskFrameForecast(200ms);
    const std::uint32_t extents[4] = {1, 2, 23, 4};
    const std::optional<FrameMargins> frame = Settle(*forecast, [&] { manager.Serve(1000, extents); });
    ASSERT_TRUE(frame.has_value()) << "the forecast never settled";
    EXPECT_EQ(*frame, FrameMargins{});
    EXPECT_GE(manager.questions, 1);
}

}  // namespace
}  // namespace x11::testing
}  // namespace winops
