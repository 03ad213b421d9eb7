// The X11 program on sway's rootless Xwayland, inspecting an xterm there: its outline is the striped
// ring exactly around the window under the pointer, with no block over the window, and it goes;
// clicks through sway's seat reach its buttons.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "helper/own_x_server.h"
#include "helper/sway_session.h"
#include "program_on_sway.h"
#include "more/form2_layout.h"
#include "wndpeek/form1_layout.h"

namespace {

using namespace fensterlot::testing;

TEST(ProgramOnXwayland, outlines_an_xterm_with_stripes_exactly_on_its_ring_and_leaves_nothing_behind) {
    ASSERT_TRUE(SwayRunning()) << "run under scripts/with-sway";
    const auto xterm = StartOnXwayland("/usr/bin/xterm", {"-T", "Xterm-Probe", "-e", "sleep", "1000"});
    ASSERT_TRUE(AwaitView("Xterm-Probe").has_value()) << "no xterm";
    const auto program = StartOnXwayland(FENSTERLOT_PROGRAM, {});
    const auto main = OpenMainWindow();
    ASSERT_TRUE(main.has_value()) << "no main window";
    const ViewRect mainOuter = OuterRect(*main);

    // The pointer waits where the xterm will be inspected, clear of the main window.
    const int px = 40, py = 60;
    ASSERT_FALSE(mainOuter.Contains(px, py));
    ASSERT_TRUE(MovePointer(px, py));
    const auto before = SettledScreenshot();
    ASSERT_TRUE(before.has_value());

    // Plain values rather than a structured binding: a lambda below uses the row.
    const std::pair<int, int> start = ControlPoint(InsideRect(*main), wndpeek::Form1Layout(), "Label7");
    const int startY = start.second;
    ASSERT_TRUE(ClickAt(start.first, startY));
    ASSERT_TRUE(WaitFor([&] {
        const auto shot = TakeScreenshot();
        return shot && shot->At(InsideRect(*main).x + 4, startY) == 0xFF0000;
    })) << "the click did not start inspection mode";
    ASSERT_TRUE(MovePointer(px + 1, py + 1) && MovePointer(px, py));

    // The window under the pointer, as the X11 backend finds it on this X server.
    const auto at = StartOnXwayland(FENSTERLOT_INFO, {"at", std::to_string(px), std::to_string(py), "--json"})
                        ->WaitForEnd(std::chrono::seconds(20));
    ASSERT_TRUE(at.has_value() && at->exitCode == 0) << (at ? at->err : "fensterlot-info did not end");
    const nlohmann::json found = nlohmann::json::parse(at->out);
    ASSERT_EQ(found["module"], "xterm") << at->out;
    const ViewRect ring{found["x"].get<int>(), found["y"].get<int>(), found["width"].get<int>(), found["height"].get<int>()};

    const std::vector<ViewRect> leftOut{mainOuter, CursorBox(px, py)};
    const auto left = [&](int x, int y) {
        for (const ViewRect& r : leftOut)
            if (r.Contains(x, y)) return true;
        return false;
    };
    // Every pixel of the ring black or white (the stripes of the look for a composited screen,
    // which Xwayland is), and every other pixel as it was: a block over the window would change
    // those, an inverted copy of a screen the X server does not see would give other colours.
    struct Count {
        int ring = 0, ringChanged = 0, black = 0, white = 0, offRingChanged = 0;
    };
    const auto count = [&](const Screenshot& shot) {
        Count c;
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) {
                if (left(x, y)) continue;
                const std::uint32_t pixel = shot.At(x, y);
                if (OnRing(ring, 2, x, y)) {
                    ++c.ring;
                    c.ringChanged += pixel != before->At(x, y);
                    c.black += pixel == 0x000000;
                    c.white += pixel == 0xFFFFFF;
                } else {
                    c.offRingChanged += pixel != before->At(x, y);
                }
            }
        return c;
    };
    Count during;
    ASSERT_TRUE(WaitFor([&] {
        const auto shot = SettledScreenshot();
        if (shot) during = count(*shot);
        return during.ringChanged > 0;
    })) << "no outline";
    EXPECT_GT(during.ring, 1000);
    EXPECT_EQ(during.black + during.white, during.ring) << "ring pixels neither black nor white";
    EXPECT_GT(during.black, during.ring / 3);
    EXPECT_GT(during.white, during.ring / 3);
    EXPECT_EQ(during.offRingChanged, 0);

    // The release ends inspection and takes the outline away.
    ASSERT_TRUE(PressButton() && ReleaseButton());
    ASSERT_TRUE(WaitFor([&] {
        const auto shot = TakeScreenshot();
        return shot && shot->At(InsideRect(*main).x + 4, startY) == 0x00FF00;
    })) << "the release did not end inspection mode";
    // sway gave the xterm the focus on the press, which no X grab holds back: the main window has
    // it again, as before, so that the title bars look as they did.
    ASSERT_TRUE(SwayCommand("[title=\"^Fensterlot$\"] focus"));
    const auto after = SettledScreenshot();
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(DifferingPixels(*before, *after, leftOut), 0);

    // A button of the main window, clicked through sway's seat as the About window's "OK" was
    // above: the click reaches the X program under Xwayland, and "Mehr..." opens the browser.
    const auto [moreX, moreY] = ControlPoint(InsideRect(*main), wndpeek::Form1Layout(), "Command2");
    ASSERT_TRUE(ClickAt(moreX, moreY));
    EXPECT_TRUE(AwaitView(std::string(more::kOverviewCaption)).has_value())
        << "the click on \"Mehr...\" did not open the browser";
}

}  // namespace
