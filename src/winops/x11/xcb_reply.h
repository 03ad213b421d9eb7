// XCB requests and their replies: every reply owned, every error taken, no reply left queued.
#pragma once

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <utility>

namespace winops::x11 {

// A reply as xcb hands it over (or anything else it hands over to be freed), freed when it goes.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

namespace detail {
// The reply and cookie types of an xcb_..._reply function.
template <typename TakeFunction>
struct ReplyFunction;
template <typename R, typename C>
struct ReplyFunction<R* (*)(xcb_connection_t*, C, xcb_generic_error_t**)> {
    using ReplyType = R;
    using CookieType = C;
};
}  // namespace detail

// A request that has been asked and whose reply is still to come, named by the xcb function that
// takes its reply: Cookie<xcb_query_tree_reply>{c, xcb_query_tree(c, window)}. Take(cookie) waits
// for the reply and gives it once, null when the request failed (its error is taken and freed, so
// that it never reaches the event queue). A cookie that goes without being taken tells xcb to throw
// its reply or error away, so nothing is left queued on the connection. A default cookie stands
// for a request never asked; it takes as null at once.
template <auto TakeReply>
class Cookie {
    using Types = detail::ReplyFunction<decltype(TakeReply)>;

public:
    using ReplyType = typename Types::ReplyType;
    using XcbCookie = typename Types::CookieType;

    Cookie() = default;
    Cookie(xcb_connection_t* c, XcbCookie cookie) : c_(c), cookie_(cookie) {}
    Cookie(Cookie&& other) noexcept : c_(std::exchange(other.c_, nullptr)), cookie_(other.cookie_) {}
    Cookie& operator=(Cookie&& other) noexcept {
        if (this != &other) {
            Discard();
            c_ = std::exchange(other.c_, nullptr);
            cookie_ = other.cookie_;
        }
        return *this;
    }
    ~Cookie() { Discard(); }

    // The request's sequence number (as xcb counts them, the low 32 bits); 0 for a default cookie.
    unsigned int sequence() const { return c_ != nullptr ? cookie_.sequence : 0; }

    friend Reply<ReplyType> Take(Cookie cookie) {
        xcb_connection_t* c = std::exchange(cookie.c_, nullptr);
        if (c == nullptr) return nullptr;
        xcb_generic_error_t* error = nullptr;
        Reply<ReplyType> reply(TakeReply(c, cookie.cookie_, &error));
        std::free(error);
        return reply;
    }

    // Without waiting: true once the answer is in, `reply` then set to it (null when the request
    // failed); true as well for a cookie already taken or never asked, `reply` left as it is;
    // false while the answer is still to come. Reads what the connection has without blocking.
    friend bool Poll(Cookie& cookie, Reply<ReplyType>& reply) {
        if (cookie.c_ == nullptr) return true;
        void* raw = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (xcb_poll_for_reply(cookie.c_, cookie.cookie_.sequence, &raw, &error) == 0) return false;
        std::free(error);
        reply.reset(static_cast<ReplyType*>(raw));
        cookie.c_ = nullptr;
        return true;
    }

private:
    void Discard() {
        if (c_ != nullptr) xcb_discard_reply(c_, cookie_.sequence);
    }

    xcb_connection_t* c_ = nullptr;
    XcbCookie cookie_{};
};

// One round trip: when it returns, the server has handled every request sent before.
inline void RoundTrip(xcb_connection_t* c) {
    Take(Cookie<xcb_get_input_focus_reply>{c, xcb_get_input_focus(c)});
}

// The atom of that name, interned now (one round trip); XCB_ATOM_NONE when the server gives none.
inline xcb_atom_t InternAtom(xcb_connection_t* c, std::string_view name) {
    const auto reply = Take(Cookie<xcb_intern_atom_reply>{
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.data())});
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

}  // namespace winops::x11
