// The window manager's frame asked ahead on a connection of its own, its answer taken in without waiting.
#include "winops/x11/x11_frame_forecast.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

#include "winops/x11/x11_connection.h"
#include "winops/x11/xcb_reply.h"

namespace winops::x11 {
namespace {

using Clock = std::chrono::steady_clock;

// A manager that has only just started may drop the question: it goes again this often.
constexpr auto kAskAgain = std::chrono::milliseconds(100);
// The probe window's width and height.
constexpr std::uint16_t kProbeSide = 100;

// WM_NORMAL_HINTS (WM_SIZE_HINTS): 18 CARDINALs, the flags first; the slots and flags set here.
constexpr int kSizeHintsLength = 18;
constexpr int kHintsFlags = 0;
constexpr int kHintsMinWidth = 5;
constexpr int kHintsMinHeight = 6;
constexpr int kHintsMaxWidth = 7;
constexpr int kHintsMaxHeight = 8;
constexpr std::uint32_t kMinSize = 16;  // PMinSize
constexpr std::uint32_t kMaxSize = 32;  // PMaxSize

// The question goes again while it is unanswered, so a slow manager may still be handling an
// earlier one after the answer has come: the window and its connection stay until the forecast
// goes, so that no late request can reach another program's window that has been given the same
// id meanwhile.
class X11FrameForecast final : public FrameForecast {
public:
    X11FrameForecast(std::unique_ptr<X11Connection> x, std::chrono::milliseconds patience) : x_(std::move(x)) {
        if (!x_ || x_->Broken()) {
            frame_ = FrameMargins{};
            return;
        }
        x_->InternAtoms({"_NET_SUPPORTING_WM_CHECK", "_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS"});
        if (!WindowManagerRuns()) {
            frame_ = FrameMargins{};
            return;
        }
        MakeWindow();
        Ask();
        const auto now = Clock::now();
        deadline_ = now + patience;
        nextAsk_ = now + kAskAgain;
    }

    ~X11FrameForecast() override {
        if (x_ && window_ != XCB_NONE) xcb_destroy_window(x_->get(), window_);
    }

    X11FrameForecast(const X11FrameForecast&) = delete;
    X11FrameForecast& operator=(const X11FrameForecast&) = delete;

    std::optional<FrameMargins> Frame() const override { return frame_; }
    int Descriptor() const override { return x_ && !frame_ ? x_->FileDescriptor() : -1; }

    std::optional<std::chrono::milliseconds> Turn() override {
        if (frame_) return std::nullopt;
        if (AnswerArrived() && ReadExtents()) return std::nullopt;
        const auto now = Clock::now();
        if (x_->Broken() || now >= deadline_) {
            frame_ = FrameMargins{};
            return std::nullopt;
        }
        if (now >= nextAsk_) {
            Ask();
            nextAsk_ = now + kAskAgain;
        }
        return std::chrono::ceil<std::chrono::milliseconds>(std::min(nextAsk_, deadline_) - now);
    }

private:
    // Whether an EWMH window manager runs: the root names its check window.
    bool WindowManagerRuns() {
        xcb_connection_t* c = x_->get();
        const auto reply = Take(Cookie<xcb_get_property_reply>{
            c, xcb_get_property(c, 0, x_->root(), x_->Atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1)});
        return reply && xcb_get_property_value_length(reply.get()) == 4;
    }

    void MakeWindow() {
        xcb_connection_t* c = x_->get();
        window_ = xcb_generate_id(c);
        const std::uint32_t events[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, x_->root(), 0, 0, kProbeSide, kProbeSide, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, x_->screen()->root_visual, XCB_CW_EVENT_MASK, events);
        // A window of fixed size, as the forms are: a manager frames those without resize handles.
        std::uint32_t sizeHints[kSizeHintsLength] = {};
        sizeHints[kHintsFlags] = kMinSize | kMaxSize;
        sizeHints[kHintsMinWidth] = sizeHints[kHintsMaxWidth] = kProbeSide;
        sizeHints[kHintsMinHeight] = sizeHints[kHintsMaxHeight] = kProbeSide;
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                            kSizeHintsLength, sizeHints);
    }

    void Ask() {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window_;
        message.type = x_->Atom("_NET_REQUEST_FRAME_EXTENTS");
        xcb_send_event(x_->get(), 0, x_->root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(x_->get());
    }

    // Reads what the server has sent, without waiting: whether the manager has set the window's
    // _NET_FRAME_EXTENTS meanwhile.
    bool AnswerArrived() {
        bool arrived = false;
        const xcb_atom_t extents = x_->Atom("_NET_FRAME_EXTENTS");
        while (xcb_generic_event_t* event = xcb_poll_for_event(x_->get())) {
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
                arrived = arrived || (change->window == window_ && change->atom == extents &&
                                      change->state == XCB_PROPERTY_NEW_VALUE);
            }
            std::free(event);
        }
        return arrived;
    }

    // The four CARDINALs left, right, top, bottom that the manager has set.
    bool ReadExtents() {
        xcb_connection_t* c = x_->get();
        const auto reply = Take(Cookie<xcb_get_property_reply>{
            c, xcb_get_property(c, 0, window_, x_->Atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4)});
        if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16) return false;
        const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        frame_ = FrameMargins{static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                              static_cast<int>(v[3])};
        return true;
    }

    std::unique_ptr<X11Connection> x_;
    xcb_window_t window_ = XCB_NONE;
    Clock::time_point deadline_;
    Clock::time_point nextAsk_;
    std::optional<FrameMargins> frame_;
};

}  // namespace

std::unique_ptr<FrameForecast> AskFrameForecast(std::chrono::milliseconds patience, const char* display) {
    return std::make_unique<X11FrameForecast>(X11Connection::Open(display), patience);
}

}  // namespace winops::x11
