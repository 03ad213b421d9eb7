// fensterlot-info's commands on the simulated desktop: particulars, trees, JSON, escapes and the exits.
#include "cli/info_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "cli/ancestors.h"
#include "cli/tree_json_writer.h"
#include "cli/tree_text_writer.h"
#include "cli/tree_walk.h"
#include "winops/sim/sim_desktop.h"

#include "recording_tree_writer.h"

namespace cli {
namespace {

using winops::sim::SimDesktop;
using winops::sim::WindowFacts;

// A desktop with one notepad window holding a button and an edit field, the edit field holding
// one child of its own.
class InfoProgramTest : public ::testing::Test {
protected:
    // The handles are fixed so that the tests can spell out whole outputs: 0x1234 is 4660, 0x01F4
    // is 500, 0x0234 is 564, and 0xFF38 read as a signed 16-bit number is -200. Changing a number,
    // a text or a rectangle here changes the expected text of many tests.
    InfoProgramTest() {
        // A window carries only the task's number. The name given here leads on to the module of
        // the same name and so to its path, so the two names must agree.
        desktop.AddTask(0x1A2B, "NOTEPAD");
        desktop.AddModule("NOTEPAD", "C:\\WINDOWS\\NOTEPAD.EXE");
        // Parent 0 puts the window directly below the desktop. The rectangle is left, top, right,
        // bottom: 10 to 310 and 10 to 210 come out as width 300 and height 200. The last two
        // values are the border width and the instance name.
        notepad = desktop.AddWindow(0, {0x1234, "Notepad", "Unbenannt - Editor", {10, 10, 310, 210}, true, 0x1A2B, 2,
                                        "notepad"});
        button = desktop.AddWindow(notepad, {0x01F4, "Button", "OK", {20, 20, 80, 40}, true, 0x1A2B});
        edit = desktop.AddWindow(notepad, {0xFF38, "Edit", "", {20, 50, 300, 200}, true, 0x1A2B});
        // The child's rectangle is in screen coordinates, like its parent's, not counted from the
        // edit field's corner.
        inner = desktop.AddWindow(edit, {0x0234, "Static", "a/b:c", {30, 60, 40, 70}, true, 0x1A2B});
        desktop.PlaceBelow(edit, button);  // the button on top: listed first
    }

    // Runs the arguments as the program would; the output and exit code land in the members.
    int Run(std::vector<std::string_view> args) {
        // Both streams are emptied first, so a test can call Run several times and each check sees
        // the output of the last call alone.
        out.str({});
        err.str({});
        const auto parsed = ParseCommandLine(args);
        // Usage errors, help and version are finished here with their own exit code. Only a parsed
        // command that needs windows gets to the next line, which is why its std::get cannot meet
        // a UsageError.
        if (const int code = RunWithoutWindowSystem(parsed, out, err); code != kNeedsWindowSystem) return code;
        // The connection check reads the member anew at each call, so a query hook can break the
        // connection in the middle of a command.
        return RunCommand(std::get<Command>(parsed), desktop, desktop.Desktop(), out, err, [this] { return broken; });
    }

    SimDesktop desktop;
    // Run does not reset it: a test that breaks the connection must set it back before its next
    // Run.
    bool broken = false;  // what the connection check says
    winops::Hwnd notepad = 0, button = 0, edit = 0, inner = 0;
    std::ostringstream out, err;
};

TEST_F(InfoProgramTest, window_prints_the_seven_rows_in_the_main_windows_order) {
    // A positive handle is printed with a blank where a negative one has its minus sign, hence the
    // two blanks before 4660. The parent 16 is the desktop, and the path comes out in lower case
    // although it was registered in capitals.
    ASSERT_EQ(Run({"window", " 4660"}), kExitOk);
    EXPECT_EQ(out.str(),
              "Taskhandle: 6699\n"
              "hWnd:  4660 (0x1234)\n"
              "Klassenname: Notepad\n"
              "Parenthwnd:  16 (0x10)\n"
              "Modulname: NOTEPAD\n"
              "Programmpfad: c:\\windows\\notepad.exe\n"
              "Fenstertext: Unbenannt - Editor\n");
    EXPECT_EQ(err.str(), "");
}

TEST_F(InfoProgramTest, every_handle_form_names_the_same_window) {
    // All four spellings must reach the same window, and the output shows its own form of the
    // handle, not the one typed.
    for (std::string_view form : {" 4660", "4660", "0x1234", "0X1234"}) {
        ASSERT_EQ(Run({"window", form}), kExitOk) << form;
        EXPECT_NE(out.str().find("hWnd:  4660 (0x1234)\n"), std::string::npos) << form;
    }
    ASSERT_EQ(Run({"window", "-200"}), kExitOk);
    // The hex form of a negative handle is its 32-bit pattern: -200 is 2^32 - 200, which is
    // 0xffffff38.
    EXPECT_NE(out.str().find("hWnd: -200 (0xffffff38)\nKlassenname: Edit\n"), std::string::npos);
    EXPECT_NE(out.str().find("Fenstertext: (kein Text)\n"), std::string::npos);
}

TEST_F(InfoProgramTest, at_describes_the_deepest_window_at_the_point) {
    // The point 35, 65 lies in the notepad window, in the edit field (20 to 300, 50 to 200) and in
    // the static inside it (30 to 40, 60 to 70). The innermost wins, and its parent row names the
    // edit field, -200.
    ASSERT_EQ(Run({"at", "35", "65"}), kExitOk);
    EXPECT_NE(out.str().find("hWnd:  564 (0x234)\nKlassenname: Static\nParenthwnd: -200 (0xffffff38)\n"),
              std::string::npos)
        << out.str();
}

// The parent as the tree goes, and the owner beside it: none, or the window a dialog belongs to.
TEST_F(InfoProgramTest, window_json_has_named_fields_with_handles_as_numbers) {
    // In JSON the handles are plain numbers without the padding blank or the hex form, and the
    // backslashes of the path are doubled.
    ASSERT_EQ(Run({"window", "0x1234", "--json"}), kExitOk);
    EXPECT_EQ(out.str(),
              R"({"task":6699,"handle":4660,"class":"Notepad","parent":16,"owner":0,"module":"NOTEPAD",)"
              R"("path":"c:\\windows\\notepad.exe","text":"Unbenannt - Editor",)"
              R"("x":10,"y":10,"width":300,"height":200,"border_width":2,"map_state":"viewable","instance":"notepad"})"
              "\n");

    WindowFacts dialog{0x0300, "#32770", "Speichern unter", {40, 40, 240, 140}, true, 0x1A2B};
    // Owner and parent are independent: the dialog is added at the top level, so its parent stays
    // 16 while the owner becomes 4660.
    dialog.owner = notepad;
    desktop.AddWindow(0, dialog);
    ASSERT_EQ(Run({"window", "0x300", "--json"}), kExitOk);
    EXPECT_NE(out.str().find(R"("class":"#32770","parent":16,"owner":4660,"module":"NOTEPAD",)"), std::string::npos)
        << out.str();
}

TEST_F(InfoProgramTest, a_handle_or_point_naming_no_window_fails_with_one_line) {
    // These arguments are all well-formed, so the parser lets them through and the failure comes
    // from the desktop. Handle 0 names no window here rather than the desktop, and both points lie
    // outside its 640 by 480 pixels.
    for (auto args : {std::vector<std::string_view>{"window", "0x4321"}, {"window", "0"}, {"tree", "999"},
                      {"--json", "window", "-1"}, {"at", "-5", "5"}, {"at", "5000", "5"}}) {
        EXPECT_EQ(Run(args), kExitNoWindow) << ::testing::PrintToString(args);
        EXPECT_EQ(out.str(), "");
        const std::string message = err.str();
        ASSERT_FALSE(message.empty());
        // The first line end must also be the last character, which proves there is exactly one
        // line.
        EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
        // Searching backwards from position 0 can only match at the start, so this is a test for
        // the prefix.
        EXPECT_EQ(message.rfind("fensterlot-info: ", 0), 0u) << message;
    }
}

TEST_F(InfoProgramTest, wrong_usage_exits_2_with_the_usage_on_stderr) {
    EXPECT_EQ(Run({"window"}), kExitUsage);
    EXPECT_EQ(out.str(), "");
    // The usage text is looked for inside the output, since the message about the particular
    // mistake may stand beside it.
    EXPECT_NE(err.str().find(InfoTexts().usage), std::string::npos);
    EXPECT_EQ(Run({"--nonsense"}), kExitUsage);
    // No arguments at all is wrong usage too, not a request for help.
    EXPECT_EQ(Run({}), kExitUsage);
}

TEST_F(InfoProgramTest, help_and_version_go_to_stdout) {
    EXPECT_EQ(Run({"--help"}), kExitOk);
    EXPECT_NE(out.str().find("tree [HANDLE]"), std::string::npos);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(Run({"--version"}), kExitOk);
    // Only the program's name is compared, so a new version number does not break the test.
    EXPECT_EQ(out.str().rfind("fensterlot-info ", 0), 0u);
}

TEST_F(InfoProgramTest, tree_lists_the_browser_lines_indented_two_blanks_a_level) {
    // The window asked for is at level one and not indented, whatever its depth on the desktop.
    // Captions are written as they are, so the slash and colon of "a/b:c" look like the line's own
    // separators.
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
    // The desktop is the root at the first level, so the notepad window, flush left in the test
    // above, is indented by two blanks here.
    EXPECT_NE(out.str().find("/HWND: 16\n  Classname:Notepad/"), std::string::npos) << out.str();
}

TEST_F(InfoProgramTest, tree_json_nests_children_in_their_parents) {
    // Each object has the same keys even where there is nothing to tell: a window without children
    // gets an empty array, one without an instance name gets null.
    ASSERT_EQ(Run({"--json", "tree", "4660"}), kExitOk);
    // The edit field has no text: null, never the line's "(none)".
    EXPECT_EQ(out.str(),
              R"({"class":"Notepad","text":"Unbenannt - Editor","handle":4660,"x":10,"y":10,"width":300,)"
              R"("height":200,"border_width":2,"map_state":"viewable","instance":"notepad","children":[)"
              R"({"class":"Button","text":"OK","handle":500,"x":20,"y":20,"width":60,"height":20,)"
              R"("border_width":0,"map_state":"viewable","instance":null,"children":[]},)"
              R"({"class":"Edit","text":null,"handle":-200,"x":20,"y":50,"width":280,"height":150,)"
              R"("border_width":0,"map_state":"viewable","instance":null,"children":[)"
              R"({"class":"Static","text":"a/b:c","handle":564,"x":30,"y":60,"width":10,"height":10,)"
              R"("border_width":0,"map_state":"viewable","instance":null,"children":[]}]}]})"
              "\n");
}

TEST_F(InfoProgramTest, json_escapes_a_title_with_a_newline_a_tab_and_invalid_utf8) {
    // 0xFF can never occur in UTF-8, and 0xC3 opens a two-byte character that the blank after it
    // does not complete. Each becomes one replacement character, EF BF BD in the expected bytes,
    // and the blank survives.
    desktop.SetText(button, "eins\nzwei\tdrei \xFF\xC3 \"x\"");
    ASSERT_EQ(Run({"--json", "window", "500"}), kExitOk);
    EXPECT_NE(out.str().find(R"("text":"eins\u000azwei\u0009drei )"
                             "\xEF\xBF\xBD\xEF\xBF\xBD"
                             R"( \"x\"","x":20,)"),
              std::string::npos)
        << out.str();
    // The tree has a writer of its own, so the same text is checked there as well.
    ASSERT_EQ(Run({"--json", "tree", "500"}), kExitOk);
    EXPECT_NE(out.str().find(R"("text":"eins\u000azwei\u0009drei )"), std::string::npos) << out.str();
}

TEST_F(InfoProgramTest, the_details_and_the_tree_are_asked_for_ahead_and_then_forgotten) {
    using Prefetch = winops::WindowSystem::Prefetch;
    // Each command announces once what it will read: window the details of one window, tree the
    // whole subtree. The two runs must therefore leave exactly two entries, in this order.
    ASSERT_EQ(Run({"window", "500"}), kExitOk);
    ASSERT_EQ(Run({"tree", "4660"}), kExitOk);
    const auto& asked = desktop.Prefetches();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].hwnd, button);
    EXPECT_EQ(asked[0].what, Prefetch::Details);
    EXPECT_EQ(asked[1].hwnd, notepad);
    EXPECT_EQ(asked[1].what, Prefetch::Subtree);
    // An announcement has to be ended by the time its command returns, or answers fetched for it
    // could be used after the windows have changed.
    EXPECT_TRUE(asked[0].ended);
    EXPECT_TRUE(asked[1].ended);
}

TEST_F(InfoProgramTest, ancestors_lists_the_window_and_its_parents_up_to_the_desktop) {
    // The list starts with the window itself and climbs to the desktop, without indentation. In
    // JSON it is a flat array whose objects have no "children" key, unlike those of the tree.
    ASSERT_EQ(Run({"ancestors", "564"}), kExitOk);
    EXPECT_EQ(out.str(),
              "Classname:Static/Caption:a/b:c/HWND: 564\n"
              "Classname:Edit/Caption:(none)/HWND:-200\n"
              "Classname:Notepad/Caption:Unbenannt - Editor/HWND: 4660\n"
              "Classname:#32769/Caption:(none)/HWND: 16\n");
    EXPECT_EQ(err.str(), "");
    ASSERT_EQ(Run({"--json", "ancestors", "0xffffff38"}), kExitOk);
    EXPECT_EQ(out.str(),
              R"([{"class":"Edit","text":null,"handle":-200,"x":20,"y":50,"width":280,"height":150,)"
              R"("border_width":0,"map_state":"viewable","instance":null},)"
              R"({"class":"Notepad","text":"Unbenannt - Editor","handle":4660,"x":10,"y":10,"width":300,)"
              R"("height":200,"border_width":2,"map_state":"viewable","instance":"notepad"},)"
              R"({"class":"#32769","text":null,"handle":16,"x":0,"y":0,"width":640,"height":480,)"
              R"("border_width":0,"map_state":"viewable","instance":null}])"
              "\n");
}

// A window without text and one whose text is the fallback itself: the same in the text forms,
// told apart in JSON.
TEST_F(InfoProgramTest, json_tells_a_window_without_text_from_one_titled_like_the_fallback) {
    // The title is, letter for letter, what the window command prints for a window without text;
    // the next window does the same for the tree's "(none)".
    const winops::Hwnd titled = desktop.AddWindow(notepad, {0x0300, "Static", "(kein Text)", {}, true, 0});
    const winops::Hwnd none = desktop.AddWindow(notepad, {0x0301, "Static", "(none)", {}, true, 0});
    // The expected forms of one text: the two text outputs use different fallbacks, so each needs
    // its own column.
    struct Case {
        winops::Hwnd hwnd;
        std::string_view shown;  // by `window`
        std::string_view caption;  // in the tree's line
        std::string_view json;  // the text in every JSON form
    };
    // The raw strings need the delimiter j because their content ends in a parenthesis followed by
    // a quote, which would close an ordinary raw string too early.
    for (const Case& k : {Case{edit, "(kein Text)", "(none)", "null"},
                          Case{titled, "(kein Text)", "(kein Text)", R"j("(kein Text)")j"},
                          Case{none, "(none)", "(none)", R"j("(none)")j"}}) {
        const std::string handle = std::to_string(k.hwnd);
        SCOPED_TRACE(handle);
        // The comma behind the value makes the search cover the whole value, not just its
        // beginning.
        const std::string key = R"("text":)" + std::string(k.json) + ",";
        ASSERT_EQ(Run({"window", handle}), kExitOk);
        EXPECT_NE(out.str().find("Fenstertext: " + std::string(k.shown) + "\n"), std::string::npos) << out.str();
        ASSERT_EQ(Run({"tree", handle}), kExitOk);
        EXPECT_NE(out.str().find("/Caption:" + std::string(k.caption) + "/HWND:"), std::string::npos) << out.str();
        for (std::string_view command : {"window", "tree", "ancestors"}) {
            ASSERT_EQ(Run({"--json", command, handle}), kExitOk);
            EXPECT_NE(out.str().find(key), std::string::npos) << command << ": " << out.str();
        }
    }
}

TEST_F(InfoProgramTest, a_handle_naming_no_window_is_named_as_it_was_written) {
    // The handle must be the last argument in each case, since the expected message is built from
    // it. It is quoted with its blank and its capital X, as in » 0« and »0X4321«.
    for (auto args : {std::vector<std::string_view>{"window", "0xdeadbeef"}, {"tree", "4321"}, {"ancestors", "-17"},
                      {"--json", "window", " 0"}, {"ancestors", "0X4321"}}) {
        EXPECT_EQ(Run(args), kExitNoWindow);
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(err.str(), "fensterlot-info: kein Fenster mit dem Handle »" + std::string(args.back()) + "«\n");
    }
}

// A chain of parents that never gets to the desktop, and how its walk must report the end.
struct ChainCase {
    const char* name;
    bool loop;  // else the chain leads to a window gone
    ChainEnd end;
};

void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }

class AncestorsEndTest : public ::testing::TestWithParam<ChainCase> {};

TEST_P(AncestorsEndTest, a_chain_that_never_reaches_the_root_ends_with_each_window_once) {
    SimDesktop desktop;
    // The windows are given no number of their own, so the tests go by the handles that AddWindow
    // returns.
    const winops::Hwnd a = desktop.AddWindow(0, {0, "A", "a", {}, true, 0});
    const winops::Hwnd b = desktop.AddWindow(a, {0, "B", "b", {}, true, 0});
    const winops::Hwnd c = desktop.AddWindow(b, {0, "C", "c", {}, true, 0});
    // No window is added under this handle, so following a parent link to it leads nowhere.
    constexpr winops::Hwnd kGone = 0x4444;
    // A chain that comes round, or that leads to a window gone.
    desktop.AnswerParent(a, GetParam().loop ? c : kGone);
    RecordingTreeWriter writer(true);
    // The climb goes from c to b to a. In the loop case a names c as its parent, which has been
    // visited; in the other case a names a handle without a window. The chain's `at` is the handle
    // where the climb stopped.
    const Chain chain = WriteAncestors(desktop, c, writer, [] { return false; });
    EXPECT_EQ(chain.end, GetParam().end);
    EXPECT_EQ(chain.at, GetParam().loop ? c : kGone);
    // The writer is finished even when the chain ends badly; a JSON array would otherwise stay
    // open.
    EXPECT_TRUE(writer.finished);
    std::vector<winops::Hwnd> handles;
    for (const RecordingTreeWriter::Entry& entry : writer.entries) handles.push_back(entry.hwnd);
    // The window that closes the loop is reported in `at` but not written a second time.
    if (GetParam().loop) {
        EXPECT_EQ(handles, (std::vector<winops::Hwnd>{c, b, a}));
    } else {
        // A handle that leads nowhere is still written as the last entry, so the reader sees where
        // the chain pointed, but without class or attributes.
        EXPECT_EQ(handles, (std::vector<winops::Hwnd>{c, b, a, kGone}));
        EXPECT_FALSE(writer.entries.back().attributes.has_value()) << "a window gone has none";
        EXPECT_FALSE(writer.entries.back().className.has_value());
    }
    // The first window does have attributes, so their absence at the end comes from the missing
    // window and not from a writer that never gets them.
    EXPECT_TRUE(writer.entries.front().attributes.has_value());
}

INSTANTIATE_TEST_SUITE_P(Ends, AncestorsEndTest,
                         ::testing::Values(ChainCase{"loop", true, ChainEnd::Loop},
                                           ChainCase{"gone", false, ChainEnd::Gone}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InfoProgramTest, a_chain_cut_short_is_written_as_found_and_said_so) {
    // Run is tied to the fixture's desktop, so this one is passed to RunCommand directly. Its two
    // windows are 1280 and 1281, and each answers with the other as its parent.
    SimDesktop looping;
    const winops::Hwnd a = looping.AddWindow(0, {0x0500, "A", "a", {}, true, 0});
    const winops::Hwnd b = looping.AddWindow(a, {0x0501, "B", "b", {}, true, 0});
    looping.AnswerParent(a, b);
    const auto parsed = ParseCommandLine(std::vector<std::string_view>{"--json", "ancestors", "1281"});
    // The climb from 1281 goes to 1280 and back to 1281. The exit code reports a failure although
    // the windows found are printed, so a script can tell a broken chain from a full one.
    EXPECT_EQ(RunCommand(std::get<Command>(parsed), looping, looping.Desktop(), out, err, [] { return false; }),
              kExitNoWindow);
    EXPECT_EQ(out.str().substr(0, 2), "[{");
    EXPECT_EQ(out.str().substr(out.str().size() - 3), "}]\n") << "the windows found, as a whole array";
    EXPECT_EQ(err.str(), "fensterlot-info: die Kette der Elternfenster kehrt bei 1281 (0x501) in sich zurück\n");
}

TEST(TreeJsonTest, closes_every_level_when_a_deep_branch_ends) {
    // A at 1, B at 2, C at 3, D at 4, then E at 2: three levels close at once.
    const std::vector<TreeWindow> tree{{1, 1, "A", "a", ""}, {2, 2, "B", "b", ""}, {3, 3, "C", "c", ""},
                                       {4, 4, "D", "d", ""}, {5, 2, "E", "e", ""}};
    auto json = [](const std::vector<TreeWindow>& windows) {
        std::ostringstream out;
        TreeJsonWriter writer(out);
        for (const TreeWindow& window : windows) EXPECT_TRUE(writer.Window(window));
        // Finish closes the levels that are still open; here these are E and A.
        EXPECT_TRUE(writer.Finish());
        return out.str();
    };
    // Builds a window's object up to its opened children array and leaves it open, so that the
    // expected string spells out each "]}" itself. The text is the class letter in lower case.
    auto node = [](std::string_view c, int h) {
        return std::string(R"({"class":")") + std::string(c) + R"(","text":")" +
               static_cast<char>(c[0] - 'A' + 'a') + R"(","handle":)" + std::to_string(h) +
               R"(,"x":null,"y":null,"width":null,"height":null,"border_width":null,"map_state":null,)"
               R"("instance":null,"children":[)";
    };
    // The arrival of E at level 2 closes D, C and B, three times "]}", and then a comma, since A's
    // array stays open for it.
    EXPECT_EQ(json(tree), node("A", 1) + node("B", 2) + node("C", 3) + node("D", 4) + "]}]}]}," +
                              node("E", 5) + "]}]}\n");
    // Without a single window the output is still a valid JSON document.
    EXPECT_EQ(json({}), "null\n");
}

TEST(WriteTreeTest, lists_each_window_once_when_the_tree_changes_during_the_walk) {
    SimDesktop desktop;
    const winops::Hwnd a = desktop.AddWindow(0, {0, "A", "", {}, true, 0});
    const winops::Hwnd b = desktop.AddWindow(a, {0, "B", "", {}, true, 0});
    const winops::Hwnd c = desktop.AddWindow(a, {0, "C", "", {}, true, 0});
    // While B's children are asked for, C is moved below B: a walk that followed it there and
    // again as A's child would list it twice.
    desktop.onQuery = [&](std::string_view operation, winops::Hwnd hwnd) {
        // The hook runs before the desktop answers, so the answer for B already contains C.
        // Destroying C and adding it again with the same number gives a window with an unchanged
        // handle and a new parent.
        if (operation == "GetChildWindows" && hwnd == b && desktop.Exists(c)) {
            desktop.DestroyWindow(c);
            desktop.AddWindow(b, {static_cast<std::uint16_t>(c), "C", "", {}, true, 0});
        }
    };
    RecordingTreeWriter writer;
    ASSERT_EQ(WriteTree(desktop, a, writer, [] { return false; }), TreeEnd::Complete);
    EXPECT_TRUE(writer.finished);
    const std::vector<RecordingTreeWriter::Entry>& tree = writer.entries;
    std::vector<winops::Hwnd> handles;
    for (const RecordingTreeWriter::Entry& entry : tree) handles.push_back(entry.hwnd);
    // After sorting, equal handles would be neighbours, so finding no such pair means no window
    // was listed twice. Whether C appears below A or below B is left open.
    std::sort(handles.begin(), handles.end());
    EXPECT_EQ(std::adjacent_find(handles.begin(), handles.end()), handles.end());
    EXPECT_EQ(tree.front().depth, 1);
    // The depth may fall by any amount from one entry to the next but rise only by one; a larger
    // step would be a child without its parent in the list.
    for (std::size_t i = 1; i < tree.size(); ++i) EXPECT_LE(tree[i].depth, tree[i - 1].depth + 1);
}

// Whether no control character stands raw in `text` (C0, DEL, or the C1 characters in UTF-8), the
// line ends apart.
bool NoRawControls(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A plain char may be signed, and a byte such as 0xC2 would then be negative and pass for
        // a control character below 0x20.
        const auto c = static_cast<unsigned char>(text[i]);
        // U+0080 to U+009F are written as C2 80 to C2 9F in UTF-8. From C2 A0 on the characters
        // are printable, so the second byte decides, and it is read only if there is one.
        const bool c1 = c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        if ((c < 0x20 && c != '\n') || c == 0x7F || c1) return false;
    }
    return true;
}

// Texts of other programs with control characters: ESC [ 3 1 m, BEL, CR, DEL and the C1 NEL.
TEST_F(InfoProgramTest, text_output_shows_control_characters_as_escapes_and_json_keeps_them_exact) {
    desktop.SetText(button, "\x1b[31mrot\a\rNEL\xC2\x85 ende");
    desktop.SetClass(button, "Kn\x7Fopf\t");
    // The control character is in the name of both the task and the module, since the path is
    // found through that name.
    desktop.AddTask(0x2B2B, "EVIL\x1B]0;");
    desktop.AddModule("EVIL\x1B]0;", "C:\\TMP\\\x07.EXE");
    const winops::Hwnd evil = desktop.AddWindow(0, {0x0777, "Evil", "", {400, 10, 500, 100}, true, 0x2B2B});

    // The JSON forms must pass the same check, although JSON itself would allow DEL and the C1
    // characters to stand raw.
    for (const std::vector<std::string_view>& args :
         {std::vector<std::string_view>{"window", "500"}, {"tree", "4660"}, {"--json", "window", "500"},
          {"--json", "tree", "4660"}}) {
        ASSERT_EQ(Run(args), kExitOk);
        EXPECT_TRUE(NoRawControls(out.str())) << out.str();
    }

    ASSERT_EQ(Run({"window", "500"}), kExitOk);
    EXPECT_NE(out.str().find("Klassenname: Kn\\x7fopf\\t\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("Fenstertext: \\e[31mrot\\x07\\rNEL\\u0085 ende\n"), std::string::npos) << out.str();
    const std::string evilHandle = std::to_string(evil);
    ASSERT_EQ(Run({"window", evilHandle}), kExitOk);
    EXPECT_TRUE(NoRawControls(out.str())) << out.str();
    EXPECT_NE(out.str().find("Modulname: EVIL\\e]0;\n"), std::string::npos) << out.str();
    // The path's own backslashes are not doubled in text output: the one before \x07 is the real
    // separator, followed directly by the escape.
    EXPECT_NE(out.str().find("Programmpfad: c:\\tmp\\\\x07.exe\n"), std::string::npos) << out.str();
    ASSERT_EQ(Run({"tree", "4660"}), kExitOk);
    const std::string tree = out.str();
    EXPECT_NE(tree.find("\n  Classname:Kn\\x7fopf\\t/Caption:\\e[31mrot\\x07\\rNEL\\u0085 ende/HWND: 500\n"),
              std::string::npos)
        << tree;
    // Four windows give four line ends, so no control character in a title or class has split a
    // line.
    EXPECT_EQ(std::count(tree.begin(), tree.end(), '\n'), 4) << tree;

    ASSERT_EQ(Run({"--json", "window", "500"}), kExitOk);
    EXPECT_NE(out.str().find(R"("class":"Kn\u007fopf\u0009")"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find(R"("text":"\u001b[31mrot\u0007\u000dNEL\u0085 ende")"), std::string::npos) << out.str();
    ASSERT_EQ(Run({"--json", "tree", "500"}), kExitOk);
    EXPECT_NE(out.str().find(R"("text":"\u001b[31mrot\u0007\u000dNEL\u0085 ende")"), std::string::npos) << out.str();
}

// A tree of a window with `count` children, each with a text as long as a line of a terminal.
winops::Hwnd AddBroadTree(SimDesktop& desktop, int count) {
    const winops::Hwnd top = desktop.AddWindow(0, {0, "Top", "Oben", {}, true, 0});
    // The 60 dots bring each child's line to about 100 bytes, so a buffer of 256 bytes has to be
    // emptied every few windows.
    for (int i = 0; i < count; ++i)
        desktop.AddWindow(top, {0, "Kind", "Fenster " + std::to_string(i) + std::string(60, '.'), {}, true, 0});
    return top;
}

// The whole tree, written with a buffer larger than it.
std::string WholeTree(SimDesktop& desktop, winops::Hwnd top, bool json) {
    std::ostringstream out;
    TreeTextWriter text(out);
    TreeJsonWriter document(out);
    // Both writers exist, but only the chosen one is given to the walk. The cast is needed because
    // the two classes are unrelated to each other and the conditional needs a common type.
    TreeWriter& writer = json ? static_cast<TreeWriter&>(document) : text;
    // An ASSERT would not compile here, since it returns without a value from a function that
    // returns a string.
    EXPECT_EQ(WriteTree(desktop, top, writer, [] { return false; }), TreeEnd::Complete);
    return out.str();
}

TEST(WriteTreeTest, the_lines_reach_the_output_whole_while_the_walk_goes_on) {
    SimDesktop desktop;
    const winops::Hwnd top = AddBroadTree(desktop, 40);
    const std::string whole = WholeTree(desktop, top, false);
    // The tree must be several times larger than the buffer below, or nothing would have to be
    // written before the end.
    ASSERT_GT(whole.size(), 2000u);

    std::ostringstream out;
    TreeTextWriter writer(out, 256);
    std::vector<std::string> seen;  // the output each time a window's class is asked for
    desktop.onQuery = [&](std::string_view operation, winops::Hwnd) {
        // Takes a copy of the output before each class is read, and so shows what had been written
        // at that moment of the walk.
        if (operation == "GetClassName") seen.push_back(out.str());
    };
    ASSERT_EQ(WriteTree(desktop, top, writer, [] { return false; }), TreeEnd::Complete);
    EXPECT_EQ(out.str(), whole);
    // One look for the top window and one for each of its 40 children: each class is asked for
    // once.
    ASSERT_EQ(seen.size(), 41u);
    // By the 21st window about 2000 bytes of lines have been produced, far more than 256.
    EXPECT_FALSE(seen[20].empty()) << "nothing written half-way through the walk";
    for (const std::string& part : seen) {
        // Comparing just the length of the part checks that it is a prefix of the whole tree.
        EXPECT_EQ(whole.compare(0, part.size(), part), 0) << "not the beginning of the tree: " << part;
        if (!part.empty()) {
            EXPECT_EQ(part.back(), '\n') << "a line cut: " << part;
        }
    }
}

// The connection breaks while the class of the window `at` is read.
struct BreakCase {
    const char* name;
    bool json;
    int at;  // the window, counted from 0 in the walk's order
};

void PrintTo(const BreakCase& c, std::ostream* os) { *os << c.name; }

class WriteTreeBreakTest : public ::testing::TestWithParam<BreakCase> {};

TEST_P(WriteTreeBreakTest, stops_at_the_break_and_leaves_a_true_beginning_of_the_tree) {
    SimDesktop desktop;
    const winops::Hwnd top = AddBroadTree(desktop, 40);
    // The reference is taken before the hook is set, while the connection still holds.
    const std::string whole = WholeTree(desktop, top, GetParam().json);

    std::ostringstream out;
    TreeTextWriter text(out, 256);
    TreeJsonWriter document(out, 256);
    TreeWriter& writer = GetParam().json ? static_cast<TreeWriter&>(document) : text;
    bool broken = false;
    int classesAsked = 0, askedAfterTheBreak = 0;
    desktop.onQuery = [&](std::string_view operation, winops::Hwnd) {
        // This comes before the line that sets the break, so the query during which the connection
        // breaks is not counted, but any later one is.
        if (broken) ++askedAfterTheBreak;
        if (operation == "GetClassName" && classesAsked++ == GetParam().at) broken = true;
    };
    // A broken connection must be noticed right after the answer that came with it, before that
    // answer is written or another question is asked.
    ASSERT_EQ(WriteTree(desktop, top, writer, [&] { return broken; }), TreeEnd::ConnectionBroken);
    EXPECT_EQ(askedAfterTheBreak, 0);

    const std::string part = out.str();
    // Strictly shorter, since a complete tree after a break could not be told from a true result.
    EXPECT_LT(part.size(), whole.size());
    EXPECT_EQ(whole.compare(0, part.size(), part), 0) << "not the beginning of the tree: " << part;
    if (GetParam().at > 20) {
        EXPECT_FALSE(part.empty()) << "nothing written before the break";
    }
    if (part.empty()) return;
    if (GetParam().json) {
        // The windows' texts contain no braces, so an excess of opening ones means that at least
        // one object is still open.
        EXPECT_GT(std::count(part.begin(), part.end(), '{'), std::count(part.begin(), part.end(), '}'))
            << "a complete document: " << part;
    } else {
        EXPECT_EQ(part.back(), '\n') << "a line cut: " << part;
    }
}

INSTANTIATE_TEST_SUITE_P(Breaks, WriteTreeBreakTest,
                         ::testing::Values(BreakCase{"text_at_the_start", false, 0},
                                           BreakCase{"text_late", false, 33}, BreakCase{"json_at_the_start", true, 0},
                                           BreakCase{"json_late", true, 33}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InfoProgramTest, a_tree_whose_connection_breaks_gives_exit_1_and_holds_nothing_back) {
    for (const bool json : {false, true}) {
        // The run before left it true, and the second form would otherwise start on a broken
        // connection.
        broken = false;
        desktop.onQuery = [&](std::string_view operation, winops::Hwnd hwnd) {
            // The edit field comes third, after the notepad window and the button, so two windows
            // are already waiting in the buffer when the connection breaks.
            if (operation == "GetClassName" && hwnd == edit) broken = true;
        };
        EXPECT_EQ(json ? Run({"--json", "tree", "4660"}) : Run({"tree", "4660"}), kExitNoWindow);
        // What the buffer held is dropped, and the message is the caller's.
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(err.str(), "");
    }
}

TEST_F(InfoProgramTest, a_tree_whose_output_fails_stops_the_walk) {
    int childListsAsked = 0;
    desktop.onQuery = [&](std::string_view operation, winops::Hwnd) {
        if (operation == "GetChildWindows") ++childListsAsked;
    };
    // Run writes to the fixture's streams, so a stream that fails has to be passed to RunCommand
    // directly.
    std::ostream closed(nullptr);  // fails every write
    const auto parsed = ParseCommandLine(std::vector<std::string_view>{"tree", "4660"});
    EXPECT_EQ(RunCommand(std::get<Command>(parsed), desktop, desktop.Desktop(), closed, err, [] { return false; }),
              kExitNoWindow);
    // The failure is noticed at the first window, before its children are asked for; a closed pipe
    // must not cost a walk over the whole desktop.
    EXPECT_EQ(childListsAsked, 0);
}

TEST_F(InfoProgramTest, props_writes_each_property_and_attribute_as_its_window_system_tells_it) {
    winops::WindowProps props;
    // Each entry is a name, a type, a format and the lines of its value. The four take different
    // forms: one line follows the equals sign, several are indented below a colon, none leaves the
    // equals sign bare, and an entry without a type has no parentheses.
    props.properties = {{"WM_NAME", "STRING", 8, {"\"Editor\u001b[31m\""}},
                        {"WM_HINTS", "WM_HINTS", 32, {"Client accepts input or input focus: True", "Initial state is Normal State."}},
                        {"_LEER", "CARDINAL", 32, {}},
                        {"layout", "", 0, {"splith"}}};
    // Attributes have a name and a value only. They follow the properties after an empty line.
    props.attributes = {{"Depth", "", 0, {"24"}}};
    desktop.SetProps(notepad, props);
    ASSERT_EQ(Run({"props", "4660"}), kExitOk);
    EXPECT_EQ(out.str(),
              "WM_NAME(STRING) = \"Editor\\e[31m\"\n"  // a control character never reaches the terminal raw
              "WM_HINTS(WM_HINTS):\n"
              "\tClient accepts input or input focus: True\n"
              "\tInitial state is Normal State.\n"
              "_LEER(CARDINAL) =\n"
              "layout = splith\n"
              "\n"
              "Depth: 24\n");
    ASSERT_EQ(Run({"--json", "props", "4660"}), kExitOk);
    EXPECT_EQ(out.str().rfind(R"({"handle":4660,"properties":[{"name":"WM_NAME","type":"STRING","format":8,"value":["\"Editor\u001b[)", 0),
              0u)
        << out.str();
    // An empty type and a format of 0 mean that there is none, and JSON says so with null.
    EXPECT_NE(out.str().find(R"({"name":"layout","type":null,"format":null,"value":["splith"]})"), std::string::npos);
    EXPECT_NE(out.str().find(R"("attributes":[{"name":"Depth","type":null,"format":null,"value":["24"]}]})"),
              std::string::npos);
    EXPECT_EQ(Run({"props", "0x999"}), kExitNoWindow);
    EXPECT_EQ(err.str(), "fensterlot-info: kein Fenster mit dem Handle »0x999«\n");
}

TEST_F(InfoProgramTest, find_lists_the_windows_that_match_every_condition_in_tree_order) {
    // The lines a search must print, in full; an empty text means that nothing was found.
    struct Case {
        std::vector<std::string_view> args;
        std::string lines;  // expected
    };
    const std::string notepadLine = "Classname:Notepad/Caption:Unbenannt - Editor/HWND: 4660\n";
    // The button, edit field and static belong to task 6699 as well, but without --all the search
    // by pid gives only the notepad window. With --all the matches are printed flat, without the
    // tree's indentation.
    const std::vector<Case> cases{
        {{"find", "--name", "Editor$"}, notepadLine},
        {{"find", "--name", "editor"}, ""},  // case matters, without -i
        {{"find", "--name", "editor", "-i"}, notepadLine},
        {{"find", "--pid", "6699"}, notepadLine},
        {{"find", "--pid", "6698"}, ""},
        {{"find", "--class", "Button"}, ""},  // a child: no program's window
        {{"find", "--class", "^(Button|Static)$", "--all"},
         "Classname:Button/Caption:OK/HWND: 500\nClassname:Static/Caption:a/b:c/HWND: 564\n"},
        {{"find", "--all", "--name", "^$"}, ""},  // a window without text has none to match
    };
    for (const Case& k : cases) {
        // A search that finds nothing is a success with empty output, unlike a handle that names
        // no window.
        ASSERT_EQ(Run(k.args), kExitOk) << ::testing::PrintToString(k.args);
        EXPECT_EQ(out.str(), k.lines) << ::testing::PrintToString(k.args);
    }
    ASSERT_EQ(Run({"--json", "find", "--name", "OK", "--all"}), kExitOk);
    EXPECT_EQ(out.str().front(), '[');
    EXPECT_NE(out.str().find(R"("handle":500)"), std::string::npos) << out.str();
}

TEST_F(InfoProgramTest, pointer_tells_where_it_is_and_the_window_under_it_or_with_shift_its_program_window) {
    // The same point as in the test of at, so the window under the pointer is again the static,
    // 564. With --shift the answer is the top-level window around it.
    desktop.SetPointer(35, 65);
    ASSERT_EQ(Run({"pointer"}), kExitOk);
    EXPECT_EQ(out.str().substr(0, out.str().find('\n')), "Zeiger: 35, 65");
    EXPECT_NE(out.str().find("hWnd:  564 (0x234)"), std::string::npos) << out.str();
    ASSERT_EQ(Run({"pointer", "--shift"}), kExitOk);
    EXPECT_NE(out.str().find("hWnd:  4660 (0x1234)"), std::string::npos) << out.str();
    ASSERT_EQ(Run({"--json", "pointer"}), kExitOk);
    // The 36 characters are the length of the expected beginning: the position comes first, then
    // the window's particulars as an object of its own, closed by the first of the two braces
    // checked below.
    EXPECT_EQ(out.str().substr(0, 36), R"({"x":35,"y":65,"window":{"task":6699)") << out.str();
    EXPECT_EQ(out.str().substr(out.str().size() - 3), "}}\n");
}

}  // namespace
}  // namespace cli
