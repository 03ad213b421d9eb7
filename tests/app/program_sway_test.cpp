// The real program on a headless sway as its user sees it: its windows placed in the workspace,
// the main window kept on the screen when another workspace is shown; inspection over foot
// terminals, tiled and floating, shows their particulars; the outline is the striped ring exactly
// where the view shows and goes with the release or the program, and follows the view under a
// resting pointer as it is resized, moved, made fullscreen, hidden by a workspace switch and closed;
// "Mehr..." over a workspace lists its views.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "helper/own_x_server.h"
#include "helper/sway_session.h"
#include "program_on_sway.h"
#include "wndpeek/form1_layout.h"

namespace {

using namespace fensterlot::testing;

// Keys typed into the focused window through a virtual keyboard of wtype's.
bool Type(const std::vector<std::string>& wtypeArguments) {
    std::vector<std::string> argv{"wtype"};
    argv.insert(argv.end(), wtypeArguments.begin(), wtypeArguments.end());
    return CommandOutput(argv).has_value();
}
bool CtrlC() { return Type({"-M", "ctrl", "c", "-m", "ctrl"}); }

std::string Pasted() { return CommandOutput({"wl-paste", "--no-newline"}).value_or(""); }

ChildProgram::End RunToEnd(const std::string& path, const std::vector<std::string>& arguments) {
    ChildProgram child(path, arguments, SwayEnvironment());
    return child.WaitForEnd(std::chrono::seconds(20)).value_or(ChildProgram::End{});
}

// A node's rect as sway gives it: for a workspace, the usable part of its output.
ViewRect RectOf(const nlohmann::json& node) {
    const auto& r = node["rect"];
    return {r["x"].get<int>(), r["y"].get<int>(), r["width"].get<int>(), r["height"].get<int>()};
}

bool EndsAt(const ViewRect& r, const ViewRect& area) {
    return r.width > 0 && r.x + r.width == area.x + area.width && r.y + r.height == area.y + area.height;
}

// The striped look of the outline: white where (x + y) % 8 < 4, black elsewhere.
std::uint32_t Stripe(int x, int y) { return (x + y) % 8 < 4 ? 0xFFFFFF : 0x000000; }

class ProgramOnSway : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SwayRunning()) << "run under scripts/with-sway";
        // Room around the tiled terminal, where the pointer is over the workspace itself; the
        // floating one lies across the tiled one's left edge.
        ASSERT_TRUE(SwayCommand("gaps outer all set 40"));
        tiled.emplace("Fenster Äöü ✓", "fensterlot.test.tiled");
        ASSERT_TRUE(tiled->AwaitView().has_value()) << "no tiled foot";
        floating.emplace("Schwebend ✓", "fensterlot.test.floating");
        ASSERT_TRUE(floating->AwaitView().has_value()) << "no floating foot";
        ASSERT_TRUE(PlaceFloating("fensterlot.test.floating", {10, 100, 300, 200})) << "the foot did not float";
        const auto workspaceNode =
            AwaitNode([](const nlohmann::json& n) { return n["type"] == "workspace" && n["name"] == "1"; });
        ASSERT_TRUE(workspaceNode.has_value()) << "no workspace 1";
        workArea = RectOf(*workspaceNode);
        program.emplace(FENSTERLOT_PROGRAM, std::vector<std::string>{}, SwayEnvironment());
        ASSERT_TRUE(AwaitView("Info").has_value()) << "no About window";
        // Where the program has put it, which its one command also made sticky: sway itself puts a
        // new floating window in the middle of the workspace first.
        ASSERT_TRUE(WaitFor([&] {
            const nlohmann::json about = View("Info");
            aboutOuter = OuterRect(about);
            return about.value("sticky", false);
        })) << "the program did not place the About window";
        const auto main = OpenMainWindow();
        ASSERT_TRUE(main.has_value()) << "no main window";
        // In the workspace's bottom-right corner, clear of both terminals' places that the tests look at.
        ASSERT_TRUE(WaitFor([&] { return EndsAt(OuterRect(View("Fensterlot")), workArea); }))
            << "the main window did not come to the bottom-right corner of the workspace";
        mainView = View("Fensterlot");
        mainOuter = OuterRect(mainView);
        mainInside = InsideRect(mainView);
    }

    static nlohmann::json View(const std::string& name) { return AwaitView(name).value_or(nlohmann::json::object()); }

    std::uint32_t StartFieldPixel() {
        const auto shot = TakeScreenshot();
        const int row = ControlPoint(mainInside, wndpeek::Form1Layout(), "Label7").second;
        return shot ? shot->At(mainInside.x + 4, row) : 0;
    }

    ::testing::AssertionResult StartInspection() {
        const auto [x, y] = ControlPoint(mainInside, wndpeek::Form1Layout(), "Label7");
        // Once in many runs the first click on a main window just placed never reached it (the
        // start field stayed green for 20 s): one more click then, since a second release over the
        // start field keeps inspection on whichever of the two arrives.
        for (const auto limit : {std::chrono::seconds(5), std::chrono::seconds(20)}) {
            if (!ClickAt(x, y)) return ::testing::AssertionFailure() << "no click";
            if (WaitFor([&] { return StartFieldPixel() == 0xFF0000; }, limit)) return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "two clicks did not start inspection mode";
    }

    ::testing::AssertionResult EndInspection() {
        if (!PressButton() || !ReleaseButton()) return ::testing::AssertionFailure() << "no click";
        if (!WaitFor([&] { return StartFieldPixel() == 0x00FF00; }))
            return ::testing::AssertionFailure() << "the release did not end inspection mode";
        return ::testing::AssertionSuccess();
    }

    // What Ctrl+C in the main window copies, once it is `expected` (at most 20 s).
    std::string CopiedOnceItIs(const std::string& expected) {
        std::string pasted;
        WaitFor([&] {
            pasted = CtrlC() ? Pasted() : "";
            return pasted == expected;
        });
        return pasted;
    }

    std::optional<Foot> tiled, floating;
    std::optional<ChildProgram> program;
    ViewRect workArea;  // workspace 1's rect: the usable part of the screen, sway's gaps left out
    ViewRect aboutOuter;
    nlohmann::json mainView;
    ViewRect mainOuter, mainInside;
};

// Shows workspace `name` while it lives, and workspace 1 again when it goes.
class OtherWorkspaceShown {
public:
    explicit OtherWorkspaceShown(const std::string& name) : shown_(SwayCommand("workspace " + name)) {}
    ~OtherWorkspaceShown() { SwayCommand("workspace 1"); }
    OtherWorkspaceShown(const OtherWorkspaceShown&) = delete;
    OtherWorkspaceShown& operator=(const OtherWorkspaceShown&) = delete;
    bool Shown() const { return shown_; }

private:
    bool shown_;
};

TEST_F(ProgramOnSway, the_about_window_came_in_the_middle_of_the_workspace) {
    // The frame that sway gives it is reckoned with: the outer rectangle's middle is the workspace's
    // (the frame of the floating terminal, since none of the program's windows was there yet).
    EXPECT_NEAR(aboutOuter.x + aboutOuter.width / 2.0, workArea.x + workArea.width / 2.0, 0.5);
    EXPECT_NEAR(aboutOuter.y + aboutOuter.height / 2.0, workArea.y + workArea.height / 2.0, 0.5)
        << "About window at " << aboutOuter.x << "," << aboutOuter.y << " " << aboutOuter.width << "x"
        << aboutOuter.height;
}

TEST_F(ProgramOnSway, the_main_window_stays_in_its_corner_when_another_workspace_is_shown_during_inspection) {
    EXPECT_TRUE(EndsAt(mainOuter, workArea)) << mainOuter.x << "," << mainOuter.y;
    ASSERT_TRUE(StartInspection());
    {
        const OtherWorkspaceShown other("2");
        ASSERT_TRUE(other.Shown());
        // Sticky: sway takes it along to the workspace shown, at its place, and it shows there.
        const nlohmann::json main = View("Fensterlot");
        EXPECT_TRUE(main.value("sticky", false));
        EXPECT_TRUE(main.value("visible", false));
        EXPECT_EQ(OuterRect(main).x, mainOuter.x);
        EXPECT_EQ(OuterRect(main).y, mainOuter.y);
        EXPECT_TRUE(WaitFor([&] { return StartFieldPixel() == 0xFF0000; })) << "the start field is not on the screen";
        // Ended there, off the start field (a release over it goes on inspecting).
        ASSERT_TRUE(MovePointer(workArea.x + 20, workArea.y + 20));
        EXPECT_TRUE(EndInspection());
    }
}

TEST_F(ProgramOnSway, inspection_shows_the_particulars_of_the_view_under_the_pointer) {
    ASSERT_TRUE(StartInspection());
    const ViewRect floatingOuter = OuterRect(View("Schwebend ✓"));
    const ViewRect tiledOuter = OuterRect(View("Fenster Äöü ✓"));
    // Over the tiled terminal, clear of the floating one; then over the floating one, where it
    // lies above the tiled.
    const std::pair<int, int> points[] = {{tiledOuter.x + tiledOuter.width - 60, tiledOuter.y + 60},
                                          {floatingOuter.x + 40, floatingOuter.y + 60}};
    const char* names[] = {"Fenster Äöü ✓", "Schwebend ✓"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(names[i]);
        ASSERT_FALSE(mainOuter.Contains(points[i].first, points[i].second));
        ASSERT_TRUE(MovePointer(points[i].first, points[i].second));
        const std::string id = std::to_string(View(names[i])["id"].get<long long>());
        const ChildProgram::End details = RunToEnd(FENSTERLOT_INFO, {"window", id});
        ASSERT_EQ(details.exitCode, 0) << details.err;
        ASSERT_NE(details.out.find(names[i]), std::string::npos) << details.out;
        EXPECT_EQ(CopiedOnceItIs(details.out), details.out);
        if (i == 0) {
            // A release over the start field is the field's, as on X11: inspection goes on.
            const auto [x, y] = ControlPoint(mainInside, wndpeek::Form1Layout(), "Label7");
            ASSERT_TRUE(ClickAt(x, y));
        }
    }
    ASSERT_TRUE(EndInspection());
}

TEST_F(ProgramOnSway, the_ring_shows_exactly_where_the_view_shows_and_goes_with_the_release) {
    const ViewRect tiledOuter = OuterRect(View("Fenster Äöü ✓"));
    const ViewRect floatingOuter = OuterRect(View("Schwebend ✓"));
    const int px = tiledOuter.x + tiledOuter.width - 60, py = tiledOuter.y + 60;
    ASSERT_TRUE(MovePointer(px, py));
    const auto before = SettledScreenshot();
    ASSERT_TRUE(before.has_value());
    ASSERT_TRUE(StartInspection());
    ASSERT_TRUE(MovePointer(px, py));

    // The ring of the tiled view, the 2 pixels inside its outer rectangle's edge, except where the floating
    // view and the main window lie above it; everything else as it was.
    const std::vector<ViewRect> leftOut{mainOuter, CursorBox(px, py)};
    struct Count {
        int ring = 0, wrong = 0, covered = 0, coveredChanged = 0, elsewhereChanged = 0;
    };
    const auto count = [&](const Screenshot& shot) {
        Count c;
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) {
                bool left = false;
                for (const ViewRect& r : leftOut) left = left || r.Contains(x, y);
                if (left) continue;
                const bool changed = shot.At(x, y) != before->At(x, y);
                if (!OnRing(tiledOuter, 2, x, y)) {
                    c.elsewhereChanged += changed;
                } else if (floatingOuter.Contains(x, y)) {
                    ++c.covered;
                    c.coveredChanged += changed;
                } else {
                    ++c.ring;
                    c.wrong += shot.At(x, y) != Stripe(x, y);
                }
            }
        return c;
    };
    Count during;
    ASSERT_TRUE(WaitFor([&] {
        const auto shot = SettledScreenshot();
        if (shot) during = count(*shot);
        return during.ring > 0 && during.wrong == 0;
    })) << "no ring: " << during.wrong << " of " << during.ring << " ring pixels not striped";
    EXPECT_GT(during.covered, 100) << "the floating view lies across no part of the ring";
    EXPECT_EQ(during.coveredChanged, 0) << "ring drawn over the floating view";
    EXPECT_EQ(during.elsewhereChanged, 0);

    ASSERT_TRUE(EndInspection());
    const auto after = SettledScreenshot();
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(DifferingPixels(*before, *after, leftOut), 0);
}

TEST_F(ProgramOnSway, the_ring_goes_with_the_program_when_it_is_killed) {
    const ViewRect floatingOuter = OuterRect(View("Schwebend ✓"));
    const int px = floatingOuter.x + 40, py = floatingOuter.y + 60;
    ASSERT_TRUE(MovePointer(px, py));
    // The focus where it goes when the main window has gone, so that the title bars look alike.
    ASSERT_TRUE(SwayCommand("[app_id=\"fensterlot.test.floating\"] focus"));
    const auto before = SettledScreenshot();
    ASSERT_TRUE(before.has_value());
    ASSERT_TRUE(StartInspection());
    ASSERT_TRUE(MovePointer(px, py));
    const int edgeX = floatingOuter.x + floatingOuter.width / 2, edgeY = floatingOuter.y + 1;
    ASSERT_TRUE(WaitFor([&] {
        const auto shot = TakeScreenshot();
        return shot && shot->At(edgeX, edgeY) == Stripe(edgeX, edgeY) && shot->At(edgeX + 4, edgeY) == Stripe(edgeX + 4, edgeY);
    })) << "no ring";
    program->Signal(SIGKILL);
    ASSERT_TRUE(program->WaitForEnd(std::chrono::seconds(10)).has_value());
    // The main window goes too: what lay beneath it shows again.
    ASSERT_TRUE(SwayCommand("[app_id=\"fensterlot.test.floating\"] focus"));
    const auto after = SettledScreenshot();
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(DifferingPixels(*before, *after, {mainOuter, CursorBox(px, py)}), 0);
}

TEST_F(ProgramOnSway, more_over_a_workspace_lists_its_views_as_fensterlot_info_does) {
    ASSERT_TRUE(StartInspection());
    // In the gap beside the tiled terminal: the workspace.
    const ViewRect tiledOuter = OuterRect(View("Fenster Äöü ✓"));
    ASSERT_TRUE(MovePointer(tiledOuter.x - 20, tiledOuter.y + tiledOuter.height / 2));
    const nlohmann::json workspace = AwaitNode([](const nlohmann::json& n) { return n["type"] == "workspace" && n["name"] == "1"; }).value();
    const ChildProgram::End details = RunToEnd(FENSTERLOT_INFO, {"window", std::to_string(workspace["id"].get<long long>())});
    ASSERT_EQ(details.exitCode, 0) << details.err;
    ASSERT_EQ(CopiedOnceItIs(details.out), details.out);
    ASSERT_TRUE(EndInspection());

    // The tree as it is before the browser comes: the browser lists it before its own window shows.
    const ChildProgram::End tree = RunToEnd(FENSTERLOT_INFO, {"tree", std::to_string(workspace["id"].get<long long>())});
    ASSERT_EQ(tree.exitCode, 0) << tree.err;
    for (const char* name : {"Fenster Äöü ✓", "Schwebend ✓", "Fensterlot"})
        EXPECT_NE(tree.out.find(name), std::string::npos) << tree.out;
    const auto [moreX, moreY] = ControlPoint(mainInside, wndpeek::Form1Layout(), "Command2");
    ASSERT_TRUE(ClickAt(moreX, moreY));
    ASSERT_TRUE(AwaitView("Info über alle Tochterfenster").has_value()) << "no browser";
    // The browser in the workspace's top-left corner.
    ViewRect browser;
    EXPECT_TRUE(WaitFor([&] {
        browser = OuterRect(View("Info über alle Tochterfenster"));
        return browser.x == workArea.x && browser.y == workArea.y;
    })) << "browser at " << browser.x << "," << browser.y << ", the workspace at " << workArea.x << "," << workArea.y;
    std::string pasted;
    WaitFor([&] {
        pasted = Type({"-k", "Home"}) && CtrlC() ? Pasted() : "";
        return pasted == tree.out;
    });
    EXPECT_EQ(pasted, tree.out);
}

// The ring drawn on `outer` where nothing in `leftOut` lies: how many of its pixels there are,
// and how many of them are not striped.
std::pair<int, int> RingPixels(const Screenshot& shot, const ViewRect& outer, const std::vector<ViewRect>& leftOut) {
    int ring = 0, wrong = 0;
    for (int y = std::max(outer.y, 0); y < std::min(outer.y + outer.height, shot.height); ++y)
        for (int x = std::max(outer.x, 0); x < std::min(outer.x + outer.width, shot.width); ++x) {
            if (!OnRing(outer, 2, x, y)) continue;
            bool left = false;
            for (const ViewRect& r : leftOut) left = left || r.Contains(x, y);
            if (left) continue;
            ++ring;
            wrong += shot.At(x, y) != Stripe(x, y);
        }
    return {ring, wrong};
}

TEST_F(ProgramOnSway, the_ring_and_the_labels_follow_the_view_under_a_resting_pointer) {
    ASSERT_TRUE(StartInspection());
    const ViewRect first = OuterRect(View("Schwebend ✓"));
    const int px = first.x + 40, py = first.y + 60;
    ASSERT_TRUE(MovePointer(px, py));
    const std::vector<ViewRect> leftOut{mainOuter, CursorBox(px, py)};
    // The window the pointer rests on after each step, by sway's tree: a view, else the workspace.
    const auto under = [&] {
        const nlohmann::json tree = SwayTree();
        std::string shown;
        ForEachNode(tree, [&](const nlohmann::json& node, int) {
            if (node["type"] == "output" && node.value("name", "") == "HEADLESS-1")
                shown = node.value("current_workspace", "");
        });
        std::optional<nlohmann::json> view, workspace;
        ForEachNode(tree, [&](const nlohmann::json& node, int) {
            if (node["type"] == "workspace" && node.value("name", "") == shown) workspace = node;
            if (node.contains("pid") && node.value("visible", false) && node.value("name", "") != "Fensterlot" &&
                OuterRect(node).Contains(px, py))
                view = node;
        });
        return view.value_or(workspace.value_or(nlohmann::json::object()));
    };
    struct Step {
        const char* name;
        const char* command;
        bool copy;  // the particulars copied from the main window, which has the focus
    };
    const Step steps[] = {
        // sway tells no event of either: the backend finds them when it asks again.
        {"resized", "[app_id=\"fensterlot.test.floating\"] resize set 360 240", true},
        {"moved", "[app_id=\"fensterlot.test.floating\"] move position 30 120", false},
        {"made_fullscreen", "[app_id=\"fensterlot.test.floating\"] fullscreen enable", false},
        {"fullscreen_left", "[app_id=\"fensterlot.test.floating\"] fullscreen disable", false},
        {"workspace_switched", "workspace 2", false},
        {"workspace_back", "workspace 1", false},
        {"closed", "[app_id=\"fensterlot.test.floating\"] kill; [title=\"^Fensterlot$\"] focus", true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(SwayCommand(step.command));
        nlohmann::json now;
        std::pair<int, int> ring;
        EXPECT_TRUE(WaitFor(
            [&] {
                now = under();
                const auto shot = TakeScreenshot();
                if (!shot || now.empty()) return false;
                ring = RingPixels(*shot, OuterRect(now), leftOut);
                return ring.first > 0 && ring.second == 0;
            },
            std::chrono::seconds(10)))
            << "no ring on " << now.value("name", "") << ": " << ring.second << " of " << ring.first
            << " ring pixels not striped";
        if (!step.copy) continue;
        const ChildProgram::End details = RunToEnd(FENSTERLOT_INFO, {"window", std::to_string(now["id"].get<long long>())});
        ASSERT_EQ(details.exitCode, 0) << details.err;
        EXPECT_EQ(CopiedOnceItIs(details.out), details.out);
    }
    ASSERT_TRUE(EndInspection());
}

// The window of fensterlot-info's tree --json whose text is `text`; null if none.
nlohmann::json WindowTitled(const nlohmann::json& window, const std::string& text) {
    std::vector<const nlohmann::json*> stack{&window};
    while (!stack.empty()) {
        const nlohmann::json& at = *stack.back();
        stack.pop_back();
        if (at.value("text", nlohmann::json()) == text) return at;
        if (at.contains("children"))
            for (const nlohmann::json& child : at["children"]) stack.push_back(&child);
    }
    return nullptr;
}

// sway puts the WM_NAME bytes of an X window, typed STRING (Latin-1), into its tree unchecked: one
// such title must cost neither the tree nor the particulars, only its one bad byte. While the
// window lives, the test reads sway's tree through fensterlot-info alone, since its own reader
// refuses the byte.
TEST_F(ProgramOnSway, an_xwayland_window_with_a_latin1_title_shows_with_a_replacement_character) {
    const std::string shown = "M\uFFFDller";
    auto xwindow = StartOnXwayland(FENSTERLOT_WINDOW_MAKER, {"--latin1-title", "Müller", "--geometry", "300x200+0+0"});
    ChildProgram::End tree;
    nlohmann::json view;
    ASSERT_TRUE(WaitFor([&] {
        tree = RunToEnd(FENSTERLOT_INFO, {"tree", "--json"});
        view = tree.exitCode == 0 ? WindowTitled(nlohmann::json::parse(tree.out, nullptr, false), shown) : nullptr;
        return view.is_object();
    })) << "no view titled " << shown << " in fensterlot-info's tree: " << tree.err;
    EXPECT_TRUE(WindowTitled(nlohmann::json::parse(tree.out), "Schwebend ✓").is_object()) << "the rest of the tree is gone";

    const ViewRect outer{view["x"].get<int>(), view["y"].get<int>(), view["width"].get<int>(), view["height"].get<int>()};
    const std::pair<int, int> point{outer.x + outer.width / 2, outer.y + 60};
    ASSERT_FALSE(mainOuter.Contains(point.first, point.second));
    ASSERT_TRUE(StartInspection());
    ASSERT_TRUE(MovePointer(point.first, point.second));
    const ChildProgram::End details = RunToEnd(FENSTERLOT_INFO, {"window", std::to_string(view["handle"].get<long long>())});
    ASSERT_EQ(details.exitCode, 0) << details.err;
    ASSERT_NE(details.out.find(shown), std::string::npos) << details.out;
    EXPECT_EQ(CopiedOnceItIs(details.out), details.out);
    ASSERT_TRUE(EndInspection());

    xwindow.reset();
    EXPECT_TRUE(WaitFor([&] { return SwayTree().is_object(); })) << "the X window did not go";
}

}  // namespace
