// fensterlot-highlight when its X server dies while the outline is on the screen: it ends at once with exit code 1 and one line.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "helper/own_x_server.h"
#include "helper/server_death.h"
#include "helper/x_test_support.h"

namespace {

using namespace fensterlot::testing;

TEST(XServerDies, highlight_tool_outlining_a_window_ends_within_a_second_with_exit_code_1_and_one_line) {
    OwnXServer server;
    setenv("DISPLAY", server.Display().c_str(), 1);
    TestWindows windows({"--geometry", "200x100+300+300"});
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> c(xcb_connect(nullptr, nullptr), &xcb_disconnect);
    ASSERT_EQ(xcb_connection_has_error(c.get()), 0);
    // A pixel of the window's top edge: the outline inverts it.
    const auto edge = [&c] { return ScreenPixels::Grab(c.get(), 400, 300, 1, 1).At(400, 300); };
    const std::uint32_t before = edge();

    ChildProgram tool(FENSTERLOT_HIGHLIGHT, {std::to_string(windows.Id("top")), "60"}, server.Display());
    ASSERT_TRUE(WaitFor([&] { return edge() != before || !tool.Running(); })) << "no outline";
    ASSERT_TRUE(tool.Running()) << "it ended before the server died";
    ExpectEndForServerGone(tool, "fensterlot-highlight", server.Kill());
}

}  // namespace
