// The queries about windows of another process: its task, module and program file, its texts, and
// where a window manager puts its frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "helper/x_test_support.h"
#include "winops/x11/x11_queries.h"
#include "x_fixture.h"

namespace winops::x11::testing {
namespace {

using fensterlot::testing::TestWindows;

// True when FENSTERLOT_TEST_WM is set and not empty. Its value isn't compared with anything, so
// "0" counts as a running manager too.
bool WindowManagerRuns() {
    const char* wm = std::getenv("FENSTERLOT_TEST_WM");
    return wm && *wm;
}

// The parameter holds extra arguments for the helper's command line; an empty list starts it with
// its defaults.
class HelperProcess : public XQueryTest, public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(HelperProcess, every_window_of_the_helper_belongs_to_its_process) {
    // A copy, because GetParam() returns a const reference and the test appends its own arguments.
    std::vector<std::string> arguments = GetParam();
    arguments.insert(arguments.end(), {"--children", "2", "--grandchildren", "1"});
    TestWindows helper(arguments);
    // One window from each level: the top-level, a child of it, and the first grandchild below the
    // second child.
    for (const char* name : {"top", "child0", "child1.0"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(QueryWindowTask(x(), static_cast<Hwnd>(helper.Id(name))), helper.Pid());
    }
}

// With _NET_WM_PID and without it: X-Resource knows the process either way.
INSTANTIATE_TEST_SUITE_P(NetWmPid, HelperProcess,
                         ::testing::Values(std::vector<std::string>{}, std::vector<std::string>{"--no-pid"}),
                         [](const ::testing::TestParamInfo<std::vector<std::string>>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the argument "--no-pid" can't serve as one itself.
                             return std::string(info.param.empty() ? "with_net_wm_pid" : "without_net_wm_pid");
                         });

TEST_F(XQueryTest, module_and_path_of_the_helper_process_are_its_name_and_program_file) {
    TestWindows helper;
    const Htask task = QueryWindowTask(x(), static_cast<Hwnd>(helper.Id("top")));
    // Fatal, since the lines below would otherwise describe some other process, or none.
    ASSERT_EQ(task, helper.Pid());
    // The whole name, of which the kernel keeps only "fensterlot-wind".
    EXPECT_EQ(ProcessModuleName(task), "fensterlot-window-maker");
    // canonical() makes the built path absolute and resolves its links, so both sides name the
    // file in one form; it throws if the file doesn't exist.
    EXPECT_EQ(ProcessProgramPath(task), std::filesystem::canonical(FENSTERLOT_WINDOW_MAKER).string());
}

TEST_F(XQueryTest, after_the_helper_ends_its_windows_and_its_process_answer_nothing) {
    TestWindows helper({"--title", "Schließen", "--children", "1"});
    // The ids and the pid are read while the helper runs; after Stop() they are the stale values
    // that the queries get.
    const auto top = static_cast<Hwnd>(helper.Id("top"));
    const auto child = static_cast<Hwnd>(helper.Id("child0"));
    const Htask task = helper.Pid();
    helper.Stop();
    ::testing::internal::CaptureStderr();
    for (Hwnd gone : {top, child}) {
        EXPECT_EQ(QueryWindowTask(x(), gone), 0);
        EXPECT_EQ(QueryClassName(x(), gone), "");
        EXPECT_EQ(QueryWindowText(x(), gone), "");
        EXPECT_EQ(QueryParent(x(), gone), 0);
    }
    // No process is nullopt for the module name but an empty string for the path.
    EXPECT_EQ(ProcessModuleName(task), std::nullopt);
    EXPECT_EQ(ProcessProgramPath(task), "");
    // Runs before the capture ends, so whatever it writes to stderr counts as noise as well.
    ExpectNoStrayErrors();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// The arguments start the helper, window is the helper's own name for the window asked about, and
// className and text are the expected answers.
struct HelperTextCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* window;
    std::string className;
    std::string text;
    friend void PrintTo(const HelperTextCase& c, std::ostream* os) { *os << c.name; }
};

class HelperTexts : public XQueryTest, public ::testing::WithParamInterface<HelperTextCase> {};

TEST_P(HelperTexts, class_and_text_come_from_the_helper_properties) {
    const HelperTextCase& c = GetParam();
    TestWindows helper(c.arguments);
    const auto window = static_cast<Hwnd>(helper.Id(c.window));
    EXPECT_EQ(QueryClassName(x(), window), c.className);
    EXPECT_EQ(QueryWindowText(x(), window), c.text);
}

// For "fl,Fensterlot" the expected class is the part after the comma. Cases that pass no class or
// title expect the helper's defaults, such as "child0" for both the name and the text of the first
// child.
INSTANTIATE_TEST_SUITE_P(
    Helper, HelperTexts,
    ::testing::Values(
        HelperTextCase{"utf8_title_and_class", {"--title", "Schließen", "--class", "fl,Fensterlot"}, "top",
                       "Fensterlot", "Schließen"},
        HelperTextCase{"latin1_title_only", {"--latin1-title", "Grüß Gott"}, "top", "FensterlotTest", "Grüß Gott"},
        HelperTextCase{"child_with_its_own_class", {"--children", "1"}, "child0", "FensterlotChild", "child0"}),
    [](const ::testing::TestParamInfo<HelperTextCase>& info) { return std::string(info.param.name); });

// A window manager frames a top-level: the frame is the root's child, and the client its child.
TEST_F(XQueryTest, parent_of_a_top_level_is_the_root_or_the_window_manager_frame) {
    TestWindows helper({"--children", "1"});
    const auto top = static_cast<Hwnd>(helper.Id("top"));
    const auto root_hwnd = static_cast<Hwnd>(root());
    const Hwnd parent = QueryParent(x(), top);
    // Without a manager nothing reparents the top-level, so it stays directly below the root and
    // the frame checks don't apply.
    if (!WindowManagerRuns()) {
        EXPECT_EQ(parent, root_hwnd);
        return;
    }
    ASSERT_NE(parent, root_hwnd);
    ASSERT_NE(parent, 0);
    // Exactly one level of framing is expected: root, frame, client.
    EXPECT_EQ(QueryParent(x(), parent), root_hwnd);
    // The frame carries no WM_CLASS: its class is the core one, and the manager owns it.
    EXPECT_EQ(QueryClassName(x(), parent), "InputOutput");
    const Htask manager = QueryWindowTask(x(), parent);
    EXPECT_NE(manager, helper.Pid());
    // The name is fixed, so the framed run passes only under openbox, whatever the environment
    // variable says.
    EXPECT_EQ(ProcessModuleName(manager), "openbox");
    // The client is the frame's child with WM_STATE.
    auto* state = xcb_get_property_reply(
        maker().get(),
        xcb_get_property(maker().get(), 0, static_cast<xcb_window_t>(top), maker().Atom("WM_STATE"),
                         XCB_GET_PROPERTY_TYPE_ANY, 0, 2),
        nullptr);
    ASSERT_NE(state, nullptr);
    // The server answers a request for a property the window lacks with type None and no error, so
    // a reply alone doesn't prove that WM_STATE is set.
    EXPECT_NE(state->type, XCB_ATOM_NONE);
    std::free(state);
    const std::vector<Hwnd> frame_children = QueryChildrenTopFirst(x(), parent);
    // Searched for rather than compared with the whole list, as the frame may hold other children
    // beside the client.
    EXPECT_NE(std::find(frame_children.begin(), frame_children.end(), top), frame_children.end());
}

TEST_F(XQueryTest, window_at_a_point_over_a_helper_child_is_that_child_framed_or_not) {
    TestWindows helper({"--children", "2"});
    for (const char* name : {"child0", "child1"}) {
        SCOPED_TRACE(name);
        // The server works out the screen position, because a frame shifts the client by an amount
        // the test can't know. If the child's inside begins at 50,60 on the screen, its point 2,2
        // becomes 52,62.
        auto* reply = xcb_translate_coordinates_reply(
            maker().get(), xcb_translate_coordinates(maker().get(), helper.Id(name), root(), 2, 2), nullptr);
        ASSERT_NE(reply, nullptr);
        const int sx = reply->dst_x, sy = reply->dst_y;
        std::free(reply);
        // The deepest window at the point is wanted: neither the helper's top-level nor a frame
        // around it will do.
        EXPECT_EQ(QueryWindowAt(x(), sx, sy), static_cast<Hwnd>(helper.Id(name)));
    }
}

}  // namespace
}  // namespace winops::x11::testing
