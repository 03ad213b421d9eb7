// fensterlot-info's commands on the simulated desktop: particulars, trees, JSON and the exits.
#include "cli/info_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "cli/info_output.h"
#include "winops/sim/sim_desktop.h"

namespace cli {
namespace {

using winops::sim::SimDesktop;
using winops::sim::WindowFacts;

// A desktop with one notepad window holding a button and an edit field, the edit field holding
// one child of its own.
class InfoProgramTest : public ::testing::Test {
protected:
    InfoProgramTest() {
        desktop.AddTask(0x1A2B, "NOTEPAD");
        desktop.AddModule("NOTEPAD", "C:\\WINDOWS\\NOTEPAD.EXE");
        notepad = desktop.AddWindow(0, {0x1234, "Notepad", "Unbenannt - Editor", {10, 10, 310, 210}, true, 0x1A2B});
        button = desktop.AddWindow(notepad, {0x01F4, "Button", "OK", {20, 20, 80, 40}, true, 0x1A2B});
        edit = desktop.AddWindow(notepad, {0xFF38, "Edit", "", {20, 50, 300, 200}, true, 0x1A2B});
        inner = desktop.AddWindow(edit, {0x0234, "Static", "a/b:c", {30, 60, 40, 70}, true, 0x1A2B});
        desktop.PlaceBelow(edit, button);  // the button on top: listed first
    }

    // Runs the arguments as the program would; the output and exit code land in the members.
    int Run(std::vector<std::string_view> args) {
        out.str({});
        err.str({});
        const auto parsed = ParseCommandLine(args);
        if (const int code = RunWithoutWindowSystem(parsed, out, err); code != kNeedsWindowSystem) return code;
        return RunCommand(std::get<Command>(parsed), desktop, desktop.Desktop(), out, err);
    }

    SimDesktop desktop;
    winops::Hwnd notepad = 0, button = 0, edit = 0, inner = 0;
    std::ostringstream out, err;
};

TEST_F(InfoProgramTest, window_prints_the_seven_rows_in_the_main_windows_order) {
    ASSERT_EQ(Run({"window", " 4660"}), kExitOk);
    EXPECT_EQ(out.str(),
              "Taskhandle: 6699\n"
              "hWnd:  4660\n"
              "Klassenname: Notepad\n"
              "Parenthwnd:  16\n"
              "Modulname: NOTEPAD\n"
              "Programmpfad: c:\\windows\\notepad.exe\n"
              "Fenstertext: Unbenannt - Editor\n");
    EXPECT_EQ(err.str(), "");
}

TEST_F(InfoProgramTest, every_handle_form_names_the_same_window) {
    for (std::string_view form : {" 4660", "4660", "0x1234", "0X1234"}) {
        ASSERT_EQ(Run({"window", form}), kExitOk) << form;
        EXPECT_NE(out.str().find("hWnd:  4660\n"), std::string::npos) << form;
    }
    ASSERT_EQ(Run({"window", "-200"}), kExitOk);
    EXPECT_NE(out.str().find("hWnd: -200\nKlassenname: Edit\n"), std::string::npos);
    EXPECT_NE(out.str().find("Fenstertext: (kein Text)\n"), std::string::npos);
}

TEST_F(InfoProgramTest, at_describes_the_deepest_window_at_the_point) {
    ASSERT_EQ(Run({"at", "35", "65"}), kExitOk);
    EXPECT_NE(out.str().find("hWnd:  564\nKlassenname: Static\nParenthwnd: -200\n"), std::string::npos)
        << out.str();
}

TEST_F(InfoProgramTest, window_json_has_named_fields_with_handles_as_numbers) {
    ASSERT_EQ(Run({"window", "0x1234", "--json"}), kExitOk);
    EXPECT_EQ(out.str(),
              R"({"task":6699,"handle":4660,"class":"Notepad","parent":16,"module":"NOTEPAD",)"
              R"("path":"c:\\windows\\notepad.exe","text":"Unbenannt - Editor"})"
              "\n");
}

TEST_F(InfoProgramTest, a_handle_or_point_naming_no_window_fails_with_one_line) {
    for (auto args : {std::vector<std::string_view>{"window", "0x4321"}, {"window", "0"}, {"tree", "999"},
                      {"--json", "window", "-1"}, {"at", "-5", "5"}, {"at", "5000", "5"}}) {
        EXPECT_EQ(Run(args), kExitNoWindow) << ::testing::PrintToString(args);
        EXPECT_EQ(out.str(), "");
        const std::string message = err.str();
        ASSERT_FALSE(message.empty());
        EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
        EXPECT_EQ(message.rfind("fensterlot-info: ", 0), 0u) << message;
    }
}

TEST_F(InfoProgramTest, wrong_usage_exits_2_with_the_usage_on_stderr) {
    EXPECT_EQ(Run({"window"}), kExitUsage);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find(UsageText()), std::string::npos);
    EXPECT_EQ(Run({"--nonsense"}), kExitUsage);
    EXPECT_EQ(Run({}), kExitUsage);
}

TEST_F(InfoProgramTest, help_and_version_go_to_stdout) {
    EXPECT_EQ(Run({"--help"}), kExitOk);
    EXPECT_NE(out.str().find("tree [HANDLE]"), std::string::npos);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(Run({"--version"}), kExitOk);
    EXPECT_EQ(out.str().rfind("fensterlot-info ", 0), 0u);
}

TEST_F(InfoProgramTest, tree_lists_the_browser_lines_indented_two_blanks_a_level) {
    ASSERT_EQ(Run({"tree", " 4660"}), kExitOk);
    EXPECT_EQ(out.str(),
              "Classname:Notepad/Caption:Unbenannt - Editor/HWND: 4660\n"
              "  Classname:Button/Caption:OK/HWND: 500\n"
              "  Classname:Edit/Caption:(none)/HWND:-200\n"
              "    Classname:Static/Caption:a/b:c/HWND: 564\n");
}

TEST_F(InfoProgramTest, tree_without_handle_starts_at_the_root) {
    ASSERT_EQ(Run({"tree"}), kExitOk);
    EXPECT_EQ(out.str().rfind("Classname:", 0), 0u);
    EXPECT_NE(out.str().find("/HWND: 16\n  Classname:Notepad/"), std::string::npos) << out.str();
}

TEST_F(InfoProgramTest, tree_json_nests_children_in_their_parents) {
    ASSERT_EQ(Run({"--json", "tree", "4660"}), kExitOk);
    EXPECT_EQ(out.str(),
              R"({"class":"Notepad","text":"Unbenannt - Editor","handle":4660,"children":[)"
              R"({"class":"Button","text":"OK","handle":500,"children":[]},)"
              R"j({"class":"Edit","text":"(none)","handle":-200,"children":[)j"
              R"({"class":"Static","text":"a/b:c","handle":564,"children":[]}]}]})"
              "\n");
}

TEST_F(InfoProgramTest, json_escapes_a_title_with_a_newline_a_tab_and_invalid_utf8) {
    desktop.SetText(button, "eins\nzwei\tdrei \xFF\xC3 \"x\"");
    ASSERT_EQ(Run({"--json", "window", "500"}), kExitOk);
    EXPECT_NE(out.str().find(R"("text":"eins\u000azwei\u0009drei )"
                             "\xEF\xBF\xBD\xEF\xBF\xBD"
                             R"( \"x\""})"),
              std::string::npos)
        << out.str();
    ASSERT_EQ(Run({"--json", "tree", "500"}), kExitOk);
    EXPECT_NE(out.str().find(R"("text":"eins\u000azwei\u0009drei )"), std::string::npos) << out.str();
}

TEST_F(InfoProgramTest, the_details_and_the_tree_are_asked_for_ahead_and_then_forgotten) {
    using Prefetch = winops::WindowSystem::Prefetch;
    ASSERT_EQ(Run({"window", "500"}), kExitOk);
    ASSERT_EQ(Run({"tree", "4660"}), kExitOk);
    const auto& asked = desktop.Prefetches();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].hwnd, button);
    EXPECT_EQ(asked[0].what, Prefetch::Details);
    EXPECT_EQ(asked[1].hwnd, notepad);
    EXPECT_EQ(asked[1].what, Prefetch::Subtree);
    EXPECT_TRUE(asked[0].ended);
    EXPECT_TRUE(asked[1].ended);
}

TEST(TreeJsonTest, closes_every_level_when_a_deep_branch_ends) {
    // A at 1, B at 2, C at 3, D at 4, then E at 2: three levels close at once.
    std::vector<TreeEntry> tree{{1, 1, "A", "a", ""}, {2, 2, "B", "b", ""}, {3, 3, "C", "c", ""},
                                {4, 4, "D", "d", ""}, {5, 2, "E", "e", ""}};
    auto node = [](std::string_view c, int h) {
        return std::string(R"({"class":")") + std::string(c) + R"(","text":")" +
               static_cast<char>(c[0] - 'A' + 'a') + R"(","handle":)" + std::to_string(h) + R"(,"children":[)";
    };
    EXPECT_EQ(TreeJson(tree), node("A", 1) + node("B", 2) + node("C", 3) + node("D", 4) + "]}]}]}," +
                                  node("E", 5) + "]}]}\n");
    EXPECT_EQ(TreeJson({}), "null\n");
}

TEST(CollectTreeTest, lists_each_window_once_when_the_tree_changes_during_the_walk) {
    SimDesktop desktop;
    const winops::Hwnd a = desktop.AddWindow(0, {0, "A", "", {}, true, 0});
    const winops::Hwnd b = desktop.AddWindow(a, {0, "B", "", {}, true, 0});
    const winops::Hwnd c = desktop.AddWindow(a, {0, "C", "", {}, true, 0});
    // While B's children are asked for, C is moved below B: a walk that followed it there and
    // again as A's child would list it twice.
    desktop.onQuery = [&](std::string_view operation, winops::Hwnd hwnd) {
        if (operation == "GetChildWindows" && hwnd == b && desktop.Exists(c)) {
            desktop.DestroyWindow(c);
            desktop.AddWindow(b, {static_cast<std::uint16_t>(c), "C", "", {}, true, 0});
        }
    };
    const std::vector<TreeEntry> tree = CollectTree(desktop, a);
    std::vector<winops::Hwnd> handles;
    for (const TreeEntry& entry : tree) handles.push_back(entry.hwnd);
    std::sort(handles.begin(), handles.end());
    EXPECT_EQ(std::adjacent_find(handles.begin(), handles.end()), handles.end());
    EXPECT_EQ(tree.front().depth, 1);
    for (std::size_t i = 1; i < tree.size(); ++i) EXPECT_LE(tree[i].depth, tree[i - 1].depth + 1);
}

}  // namespace
}  // namespace cli
