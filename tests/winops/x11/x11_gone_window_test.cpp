// Every query about a window that has gone answers 0 or empty, leaving nothing on stderr or in the event queue.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "winops/x11/x11_queries.h"
#include "x_fixture.h"

namespace winops::x11::testing {
namespace {

struct GoneCase {
    const char* name;
    // True when the query gave its "no window" answer.
    std::function<bool(X11Connection&, Hwnd)> answers_nothing;
    friend void PrintTo(const GoneCase& c, std::ostream* os) { *os << c.name; }
};

class GoneWindow : public XQueryTest, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(GoneWindow, query_answers_nothing_and_stays_silent) {
    // The window had a title, a class and children while it existed; its maker stays connected, so
    // the id still names a live client. A sibling below gives it a next sibling and an owner.
    MadeWindow below(maker(), root(), 0, 0, 50, 50);
    Hwnd gone = 0;
    {
        MadeWindow window(maker(), root(), 0, 0, 50, 50);
        MadeWindow child(maker(), window.id(), 0, 0, 10, 10);
        window.SetProperty(maker().Atom("_NET_WM_NAME"), maker().Atom("UTF8_STRING"), "Schließen");
        window.SetProperty(XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, std::string("a\0B\0", 4));
        const xcb_window_t owner = below.id();
        xcb_change_property(maker().get(), XCB_PROP_MODE_REPLACE, window.id(), XCB_ATOM_WM_TRANSIENT_FOR,
                            XCB_ATOM_WINDOW, 32, 1, &owner);
        maker().Sync();
        gone = window.hwnd();
        ASSERT_FALSE(GetParam().answers_nothing(x(), gone)) << "the query must see the window while it exists";
    }
    ::testing::internal::CaptureStderr();
    const bool nothing = GetParam().answers_nothing(x(), gone);
    ExpectNoStrayErrors();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(nothing);
}

INSTANTIATE_TEST_SUITE_P(
    Queries, GoneWindow,
    ::testing::Values(
        GoneCase{"parent", [](X11Connection& x, Hwnd w) { return QueryParent(x, w) == 0; }},
        GoneCase{"children", [](X11Connection& x, Hwnd w) { return QueryChildrenTopFirst(x, w).empty(); }},
        GoneCase{"owner", [](X11Connection& x, Hwnd w) { return QueryOwner(x, w) == 0; }},
        GoneCase{"class_name", [](X11Connection& x, Hwnd w) { return QueryClassName(x, w).empty(); }},
        GoneCase{"window_text", [](X11Connection& x, Hwnd w) { return QueryWindowText(x, w).empty(); }},
        GoneCase{"window_task", [](X11Connection& x, Hwnd w) { return QueryWindowTask(x, w) == 0; }}),
    [](const ::testing::TestParamInfo<GoneCase>& info) { return std::string(info.param.name); });

TEST_F(XQueryTest, handles_that_were_never_windows_answer_nothing) {
    for (Hwnd never : {0, -5, 0x7FFFFFFF}) {
        SCOPED_TRACE(never);
        EXPECT_EQ(QueryParent(x(), never), 0);
        EXPECT_TRUE(QueryChildrenTopFirst(x(), never).empty());
        EXPECT_EQ(QueryOwner(x(), never), 0);
        EXPECT_EQ(QueryClassName(x(), never), "");
        EXPECT_EQ(QueryWindowText(x(), never), "");
        EXPECT_EQ(QueryWindowTask(x(), never), 0);
    }
    ExpectNoStrayErrors();
}

}  // namespace
}  // namespace winops::x11::testing
