// The owning process of a window and what /proc tells of a process.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>

#include "helper/waiting.h"
#include "winops/x11/x11_queries.h"
#include "x_fixture.h"

namespace winops::x11::testing {
namespace {

TEST_F(XQueryTest, task_of_a_window_without_net_wm_pid_is_its_creator_through_x_resource) {
    MadeWindow top(maker(), root(), 0, 0, 50, 50);
    MadeWindow child(maker(), top.id(), 0, 0, 10, 10);
    EXPECT_EQ(QueryWindowTask(x(), top.hwnd()), getpid());
    EXPECT_EQ(QueryWindowTask(x(), child.hwnd()), getpid());
}

TEST_F(XQueryTest, x_resource_wins_over_a_false_net_wm_pid) {
    MadeWindow top(maker(), root(), 0, 0, 50, 50);
    const std::uint32_t claimed = 1;
    xcb_change_property(maker().get(), XCB_PROP_MODE_REPLACE, top.id(), maker().Atom("_NET_WM_PID"),
                        XCB_ATOM_CARDINAL, 32, 1, &claimed);
    maker().Sync();
    EXPECT_EQ(QueryWindowTask(x(), top.hwnd()), getpid());
}

TEST_F(XQueryTest, the_root_belongs_to_the_x_server_process) {
    // The tests run on scripts/with-x, whose server is Xvfb.
    EXPECT_EQ(ProcessModuleName(QueryWindowTask(x(), static_cast<Hwnd>(root()))), "Xvfb");
}

// A process that has ended and been reaped: its pid names nothing (until reused, which a moment
// later is most unlikely).
pid_t ReapedPid() {
    const pid_t pid = fork();
    if (pid == 0) _exit(0);
    EXPECT_TRUE(fensterlot::testing::WaitForExit(pid, std::chrono::seconds(5))) << "the child did not end";
    return pid;
}

TEST(ProcessInfo, a_process_that_does_not_exist_has_no_module_and_no_path) {
    for (Htask pid : {Htask{0}, Htask{-1}, static_cast<Htask>(ReapedPid())}) {
        SCOPED_TRACE(pid);
        EXPECT_EQ(ProcessModuleName(pid), std::nullopt);
        EXPECT_EQ(ProcessProgramPath(pid), "");
    }
}

TEST(ProcessInfo, module_and_path_of_this_test_are_its_program_name_and_file) {
    // The whole name, which the kernel keeps only 15 characters of.
    ASSERT_GT(std::string(program_invocation_short_name).size(), 15u);
    EXPECT_EQ(ProcessModuleName(getpid()), program_invocation_short_name);
    EXPECT_EQ(ProcessProgramPath(getpid()), std::filesystem::canonical(program_invocation_name).string());
}

}  // namespace
}  // namespace winops::x11::testing
