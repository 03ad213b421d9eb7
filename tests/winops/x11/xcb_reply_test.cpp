// Cookies on a real server: a reply taken once, an error taken with it, nothing left by a cookie never taken.
#include <xcb/xcbext.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <utility>

#include "winops/x11/xcb_reply.h"
#include "x_fixture.h"

namespace winops::x11::testing {
namespace {

using TreeCookie = Cookie<xcb_query_tree_reply>;

// Whether the connection still holds a reply or an error for that request, once the server has
// answered everything asked so far.
bool StillQueued(X11Connection& x, unsigned int sequence) {
    x.Sync();
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    // A return of 1 with both pointers null means xcb has nothing left for that sequence number,
    // which is the state hoped for. A 0 would mean that no answer has come yet.
    EXPECT_EQ(xcb_poll_for_reply(x.get(), sequence, &reply, &error), 1) << "the request is still unanswered";
    const bool held = reply != nullptr || error != nullptr;
    // xcb hands over what it found, so it is freed here. The call therefore empties the queue it
    // looks at, and free accepts null.
    std::free(reply);
    std::free(error);
    return held;
}

struct CookieCase {
    const char* name;
    bool windowExists;
    bool taken;
};

void PrintTo(const CookieCase& c, std::ostream* os) { *os << c.name; }

class CookieTest : public XQueryTest, public ::testing::WithParamInterface<CookieCase> {};

TEST_P(CookieTest, leaves_neither_reply_nor_error_queued_whether_taken_or_not) {
    const CookieCase& c = GetParam();
    MadeWindow window(maker(), root(), 0, 0, 10, 10);
    const xcb_window_t id = window.id();
    // Destroy clears the window's own id, hence the copy above. It also syncs the maker, so the
    // query that follows on the other connection meets a window already gone and gets an error.
    if (!c.windowExists) window.Destroy();
    const xcb_query_tree_cookie_t asked = xcb_query_tree(x().get(), id);
    {
        // The inner scope ends the cookie before the check, so in the cases not taken its
        // destructor has to have dropped the answer.
        TreeCookie cookie{x().get(), asked};
        if (c.taken) {
            EXPECT_EQ(Take(std::move(cookie)) != nullptr, c.windowExists);
        }
    }
    EXPECT_FALSE(StillQueued(x(), asked.sequence));
    ExpectNoStrayErrors();
}

const CookieCase kCookieCases[] = {
    {"reply_taken", true, true},
    {"error_taken", false, true},
    {"reply_never_taken", true, false},
    {"error_never_taken", false, false},
};

INSTANTIATE_TEST_SUITE_P(Requests, CookieTest, ::testing::ValuesIn(kCookieCases),
                         [](const ::testing::TestParamInfo<CookieCase>& info) { return info.param.name; });

TEST_F(XQueryTest, a_cookie_moved_on_is_taken_where_it_went_and_one_overwritten_leaves_nothing) {
    MadeWindow window(maker(), root(), 0, 0, 10, 10);
    const xcb_query_tree_cookie_t first = xcb_query_tree(x().get(), window.id());
    const xcb_query_tree_cookie_t second = xcb_query_tree(x().get(), window.id());
    TreeCookie emptied{x().get(), first};
    {
        TreeCookie moved = std::move(emptied);
        TreeCookie overwritten{x().get(), second};
        // The first request has passed through three cookies by now. The second one's answer must
        // be dropped here, because its cookie is forgotten.
        overwritten = std::move(moved);
        EXPECT_TRUE(Take(std::move(overwritten)) != nullptr);
    }
    EXPECT_TRUE(Take(std::move(emptied)) == nullptr) << "a cookie moved from asks nothing";
    EXPECT_FALSE(StillQueued(x(), second.sequence));
    EXPECT_FALSE(StillQueued(x(), first.sequence));
}

}  // namespace
}  // namespace winops::x11::testing
