// The child window browser on the simulated desktop: loading, Find, the walk's order and depths, Close.
#include "more/browser.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "forms/fake/fake_toolkit.h"
#include "winops/handle_text.h"
#include "winops/sim/sim_desktop.h"

namespace more {
namespace {

using winops::Hwnd;
using winops::sim::SimDesktop;
using winops::sim::WindowFacts;
using Line = std::pair<std::string, int>;  // text and depth

// Drives the browser's form against a simulated desktop and compares the outline it fills. A test
// adds windows, then Find() puts a handle's text into Text1 and presses Command1, and Lines() or
// Classes() reads the result back from list1. Some tests hook the desktop's onQuery to restack or
// destroy windows while the walk is still asking about them. The copy tests go on from a filled
// outline, raise key events on the form and read the fake clipboard.
class BrowserTest : public ::testing::Test {
protected:
    // Tests pass a handle when its number shows up in the expected text. With 0 they go by the
    // returned handle.
    Hwnd Add(Hwnd parent, std::string className, std::string text = {}, std::uint16_t handle = 0) {
        WindowFacts facts;
        facts.handle = handle;
        facts.className = std::move(className);
        facts.text = std::move(text);
        return desktop.AddWindow(parent, std::move(facts));
    }
    // A parent's children are kept top first, so adding in reverse gives them in the order named.
    void AddChildren(Hwnd parent, std::vector<std::pair<Hwnd*, std::string>> children) {
        // Each new handle is written back through its pointer. For P, Q, R the windows are added
        // as R, Q, P, which leaves P on top.
        for (auto it = children.rbegin(); it != children.rend(); ++it) *it->first = Add(parent, it->second);
    }

    // The cast holds because the browser's forms come from the fake toolkit below.
    forms::fake::FakeForm& form() { return static_cast<forms::fake::FakeForm&>(browser.form()); }
    forms::fake::FakeOutline& list1() { return form().outline("list1"); }

    void Find(std::string_view text) {
        browser.form().textBox("Text1").SetText(text);
        browser.form().button("Command1").SetValue(true);
    }
    std::vector<Line> Lines() {
        std::vector<Line> lines;
        for (const auto& item : list1().Items()) lines.emplace_back(item.text, item.depth);
        return lines;
    }
    std::vector<std::string> Classes() {
        std::vector<std::string> classes;
        for (const auto& item : list1().Items()) {
            // Takes what lies between the first colon and "/Caption:", so
            // "Classname:P/Caption:(none)" gives "P", and a line for a window that no longer
            // exists gives an empty string.
            const auto start = item.text.find(':') + 1;
            classes.push_back(item.text.substr(start, item.text.find("/Caption:") - start));
        }
        return classes;
    }

    SimDesktop desktop{640, 480};
    forms::fake::FakeToolkit toolkit;
    // Has to stay last: it is constructed from the toolkit and the desktop, and goes before them.
    Browser browser{toolkit, desktop};
};

// The work area's corner, where it does not start at the screen's (a panel at the left and the top).
TEST(BrowserPlacement, loading_places_the_window_at_the_work_areas_top_left_corner) {
    SimDesktop desktop{640, 480};
    forms::fake::FakeToolkit toolkit;
    toolkit.screen().SetWorkArea({720, 360, 14640, 11160});
    Browser browser{toolkit, desktop};
    EXPECT_EQ(browser.form().Left(), 720);
    EXPECT_EQ(browser.form().Top(), 360);
}

TEST_F(BrowserTest, loading_places_the_window_top_left_with_its_laid_out_contents) {
    EXPECT_EQ(browser.form().Left(), 0);
    EXPECT_EQ(browser.form().Top(), 0);
    EXPECT_EQ(browser.form().Caption(), "weitere Infos");
    EXPECT_EQ(list1().ListCount(), 0);
    ASSERT_TRUE(list1().Pictures().has_value()) << "the outline has its pictures";
    EXPECT_EQ(list1().Pictures()->plus.width, 13);
    auto& text1 = browser.form().textBox("Text1");
    auto& find = browser.form().button("Command1");
    EXPECT_EQ(text1.Text(), "CE:Desktopwindow");
    EXPECT_FALSE(text1.Visible());
    EXPECT_FALSE(find.Visible());
    EXPECT_TRUE(find.Enabled());
    EXPECT_EQ(browser.form().button("Command2").Text(), "Schließen");
}

TEST_F(BrowserTest, find_lists_the_tree_depth_first_with_the_last_line_selected) {
    // 0x0200 is 512. Its handle text is " 512", with a blank where a negative number has its minus
    // sign, hence "HWND: 512" below.
    const Hwnd a = Add(0, "A", "Start", 0x0200);
    Hwnd b = 0, c = 0, d = 0;
    AddChildren(a, {{&b, "B"}, {&c, "C"}});
    AddChildren(b, {{&d, "D"}});
    Add(0, "Sibling of A");  // never listed
    Find(winops::HandleText(a));
    EXPECT_EQ(Lines(), (std::vector<Line>{{"Classname:A/Caption:Start/HWND: 512", 1},
                                          {"Classname:B/Caption:(none)/HWND:" + winops::HandleText(b), 2},
                                          {"Classname:D/Caption:(none)/HWND:" + winops::HandleText(d), 3},
                                          {"Classname:C/Caption:(none)/HWND:" + winops::HandleText(c), 2}}));
    EXPECT_EQ(list1().ListIndex(), 3);
    // The walk leaves no depth behind: the next Find starts again at depth 1.
    Find(winops::HandleText(b));
    EXPECT_EQ(Lines(), (std::vector<Line>{{"Classname:B/Caption:(none)/HWND:" + winops::HandleText(b), 1},
                                          {"Classname:D/Caption:(none)/HWND:" + winops::HandleText(d), 2}}));
}

TEST_F(BrowserTest, find_twice_gives_each_line_once_and_a_negative_handle_text_names_its_window) {
    // Handle texts are signed 16-bit numbers: 0xFF38 is 65336, and 65336 - 65536 = -200.
    const Hwnd top = Add(0, "Top", "", 0xFF38);
    Hwnd x = 0, y = 0;
    AddChildren(top, {{&x, "X"}, {&y, "Y"}});
    Find("-200");
    const auto first = Lines();
    Find("-200");
    // Fails if the second Find adds to the old lines instead of replacing them: there would be six
    // lines instead of three.
    EXPECT_EQ(Lines(), first);
    EXPECT_EQ(Classes(), (std::vector<std::string>{"Top", "X", "Y"}));
}

TEST_F(BrowserTest, a_window_without_children_or_a_handle_naming_none_gives_one_line) {
    const Hwnd lone = Add(0, "Lone", "alone");
    Find(winops::HandleText(lone));
    EXPECT_EQ(Lines(), (std::vector<Line>{{"Classname:Lone/Caption:alone/HWND:" + winops::HandleText(lone), 1}}));
    EXPECT_EQ(list1().ListIndex(), 0);
    // 4660 is a well-formed handle with no window behind it. It still gets its line, with an empty
    // class name and "(none)" as caption.
    Find(" 4660");
    EXPECT_EQ(Lines(), (std::vector<Line>{{"Classname:/Caption:(none)/HWND: 4660", 1}}));
}

TEST_F(BrowserTest, handle_zero_empties_the_outline_and_a_text_that_is_no_handle_changes_nothing) {
    const Hwnd lone = Add(0, "Lone");
    Find(winops::HandleText(lone));
    // Three ways to be no handle: no number at all, digits with something after them, and a number
    // too large for a handle. The line from the Find before must survive each of them.
    for (const char* notAHandle : {"CE:Desktopwindow", "12x", " 99999999999"}) {
        Find(notAHandle);
        EXPECT_EQ(Classes(), (std::vector<std::string>{"Lone"})) << notAHandle;
    }
    // Zero is a valid handle text, so the outline is cleared, but unlike 4660 it adds no line of
    // its own.
    Find(" 0");
    EXPECT_EQ(list1().ListCount(), 0);
    EXPECT_TRUE(browser.form().button("Command1").Enabled());
    Find(winops::HandleText(lone));
    EXPECT_EQ(Lines(), (std::vector<Line>{{"Classname:Lone/Caption:(none)/HWND:" + winops::HandleText(lone), 1}}));
}

TEST_F(BrowserTest, find_is_enabled_exactly_when_the_text_has_a_non_blank_character) {
    // Only the space character counts as blank here: a tab alone enables the button.
    const std::pair<const char*, bool> cases[] = {
        {"", false}, {" ", false}, {"     ", false}, {" 5", true}, {"x", true}, {"  -  ", true}, {"\t", true},
    };
    auto& text1 = browser.form().textBox("Text1");
    for (const auto& [text, enabled] : cases) {
        text1.SetText(text);
        EXPECT_EQ(browser.form().button("Command1").Enabled(), enabled) << "'" << text << "'";
    }
}

TEST_F(BrowserTest, restacking_during_the_walk_ends_and_lists_each_window_once) {
    const Hwnd root = Add(0, "Root");
    Hwnd p = 0, q = 0, r = 0;
    AddChildren(root, {{&p, "P"}, {&q, "Q"}, {&r, "R"}});
    Hwnd p1 = 0, p2 = 0;
    AddChildren(p, {{&p1, "P1"}, {&p2, "P2"}});
    // Every query moves the window asked about to the bottom of its siblings: a walk that
    // followed the live next-sibling chain would go round for ever.
    desktop.onQuery = [&](std::string_view, Hwnd hwnd) { desktop.LowerWindow(hwnd); };
    Find(winops::HandleText(root));
    // The expected order is the stacking from before the walk, although the queries have been
    // changing it all along.
    EXPECT_EQ(Classes(), (std::vector<std::string>{"Root", "P", "P1", "P2", "Q", "R"}));
}

TEST_F(BrowserTest, windows_destroyed_during_the_walk_are_listed_at_most_once) {
    const Hwnd root = Add(0, "Root");
    Hwnd p = 0, q = 0;
    AddChildren(root, {{&p, "P"}, {&q, "Q"}});
    Hwnd p1 = 0;
    AddChildren(p, {{&p1, "P1"}});
    // While P is described, its child and its next sibling go.
    desktop.onQuery = [&](std::string_view operation, Hwnd hwnd) {
        // Picks one exact moment: Root's list of children has been taken, P's has not. That is why
        // Q still gets a line below while P1 gets none.
        if (operation == "GetClassName" && hwnd == p) {
            desktop.DestroyWindow(p1);
            desktop.DestroyWindow(q);
        }
    };
    Find(winops::HandleText(root));
    // Q was in Root's list taken before it went: it shows as a window that names nothing.
    EXPECT_EQ(Lines(), (std::vector<Line>{{"Classname:Root/Caption:(none)/HWND:" + winops::HandleText(root), 1},
                                          {"Classname:P/Caption:(none)/HWND:" + winops::HandleText(p), 2},
                                          {"Classname:/Caption:(none)/HWND:" + winops::HandleText(q), 2}}));
}

TEST_F(BrowserTest, a_chain_ten_thousand_deep_is_listed_with_depths_one_to_ten_thousand) {
    const Hwnd start = Add(0, "Link");
    Hwnd parent = start;
    // Starts at 1 because the first link exists already: 9999 more make 10000. Parent ends up as
    // the deepest one, a window without children.
    for (int i = 1; i < 10000; ++i) parent = Add(parent, "Link");
    Find(winops::HandleText(start));
    ASSERT_EQ(list1().ListCount(), 10000);
    // ASSERT stops at the first wrong depth instead of reporting up to ten thousand of them.
    for (int i = 0; i < 10000; ++i) ASSERT_EQ(list1().Indent(i), i + 1) << "item " << i;
    EXPECT_EQ(list1().ListIndex(), 9999);
    // After ten thousand levels the next Find starts again at depth 1.
    Find(winops::HandleText(parent));
    EXPECT_EQ(Lines(), (std::vector<Line>{{"Classname:Link/Caption:(none)/HWND:" + winops::HandleText(parent), 1}}));
}

TEST_F(BrowserTest, close_unloads_the_window) {
    browser.form().Show(false);
    EXPECT_TRUE(form().button("Command2").Click());
    EXPECT_FALSE(browser.form().IsLoaded());
}

TEST_F(BrowserTest, long_texts_are_cut_to_254_characters_and_added_at_the_current_depth) {
    std::string text;
    // Mixes one-byte and two-byte characters to show that the limit counts characters, not bytes.
    // In UTF-8 the 300 characters take 450 bytes, and the 254 that remain take 381; a cut at 254
    // bytes would leave far fewer.
    for (int i = 0; i < 300; ++i) text += i % 2 ? "ä" : "/";
    const Hwnd hwnd = Add(0, std::string(300, 'K'), text);
    Find(winops::HandleText(hwnd));
    std::string cutText;
    for (int i = 0; i < 254; ++i) cutText += i % 2 ? "ä" : "/";
    EXPECT_EQ(list1().List(0),
              "Classname:" + std::string(254, 'K') + "/Caption:" + cutText + "/HWND:" + winops::HandleText(hwnd));
}

// Ctrl+C at a selected line, on the tree A (B (D), C): the line and its sub-items, indented two
// blanks a level below it, control characters escaped.
struct CopyCase {
    const char* name;
    int selected;  // -1: the outline emptied by Find " 0"
    std::string expected;  // empty: nothing copied
    friend void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }
};

class BrowserCopy : public BrowserTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(BrowserCopy, ctrl_c_copies_the_selected_line_with_its_sub_items) {
    const Hwnd a = Add(0, "A", "Start", 0x0200);
    // C is added before B because a new window goes on top of its siblings, so the outline lists B
    // first. The fixed handles 0x0200 to 0x0203 are 512 to 515, which lets the expected lines be
    // written out as constants.
    Add(a, "C", "<b>c</b>", 0x0202);
    const Hwnd b = Add(a, "B", "b\tzwei", 0x0201);
    Add(b, "D", "", 0x0203);
    const CopyCase& c = GetParam();
    // " 0" leaves the outline empty and so without a selection, which is the case -1 stands for.
    Find(c.selected < 0 ? " 0" : winops::HandleText(a));
    if (c.selected >= 0) {
        ASSERT_EQ(list1().ListCount(), 4);
        list1().SetListIndex(c.selected);
    }
    // A named variable, as the form's handler reports back through it: a keyCode of 0 afterwards
    // means the key has been used up.
    forms::KeyArgs key{'C', forms::KeyArgs::kCtrlKey};
    ASSERT_TRUE(form().RaiseKeyDown(key));
    EXPECT_EQ(key.keyCode, 0) << "the outline would take the key as well";
    if (c.expected.empty()) {
        // Counts the writes, since an empty clipboard text alone would not tell "not written" from
        // "written with nothing".
        EXPECT_EQ(toolkit.clipboard().SetCount(), 0) << toolkit.clipboard().Text();
    } else {
        EXPECT_EQ(toolkit.clipboard().SetCount(), 1);
        EXPECT_EQ(toolkit.clipboard().Text(), c.expected);
    }
    // Copying must leave the selection where it was, -1 included.
    EXPECT_EQ(list1().ListIndex(), c.selected);
}

const std::string kLineA = "Classname:A/Caption:Start/HWND: 512\n";
// The tab in B's caption comes out as a backslash and a t, so the copied text stays at one line
// per window. C's angle brackets are copied as they are.
const std::string kLineB = "Classname:B/Caption:b\\tzwei/HWND: 513\n";
const std::string kLineD = "Classname:D/Caption:(none)/HWND: 515\n";
const std::string kLineC = "Classname:C/Caption:<b>c</b>/HWND: 514\n";
// The indent is relative to the selected line, not to the outline: D has four blanks under A, two
// under B and none when it is selected itself. C follows D in the outline but is less deep, so it
// ends the copy that starts at B or D.
INSTANTIATE_TEST_SUITE_P(
    Lines, BrowserCopy,
    ::testing::Values(CopyCase{"the_start_window", 0, kLineA + "  " + kLineB + "    " + kLineD + "  " + kLineC},
                      CopyCase{"a_line_with_a_sub_item", 1, kLineB + "  " + kLineD},
                      CopyCase{"a_leaf_with_a_line_after_it", 2, kLineD},
                      CopyCase{"the_last_line", 3, kLineC},
                      CopyCase{"no_line", -1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BrowserTest, other_keys_copy_nothing_and_pass_on_to_the_outline) {
    const Hwnd a = Add(0, "A", "Start");
    Find(winops::HandleText(a));
    // Ctrl+Shift+C is among them: the modifiers have to be exactly Ctrl for a copy. The loop
    // variable is a copy, so the handler can write to it.
    for (forms::KeyArgs key : {forms::KeyArgs{'C', 0}, forms::KeyArgs{'C', forms::KeyArgs::kCtrlKey | forms::KeyArgs::kShiftKey},
                               forms::KeyArgs{'V', forms::KeyArgs::kCtrlKey}, forms::KeyArgs{40, 0}}) {
        const int code = key.keyCode;
        ASSERT_TRUE(form().RaiseKeyDown(key));
        // RaiseKeyDown returned true for the copying key as well, so the unchanged code is what
        // shows that the key is passed on.
        EXPECT_EQ(key.keyCode, code);
    }
    EXPECT_EQ(toolkit.clipboard().SetCount(), 0);
}

}  // namespace
}  // namespace more
