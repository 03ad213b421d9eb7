// The controls' state that every toolkit shares: what is kept before the toolkit shows it, when the
// handlers run and in whose scope, and the outline's calls that name no item.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "forms/control_state.h"
#include "forms/outline_state.h"

namespace forms {
namespace {

using Log = std::vector<std::string>;

// Each shows what the toolkit is told by writing it down; a handler scope shows as its brackets.
void InBrackets(Log& log, const std::function<void()>& handler) {
    log.push_back("(");
    Invoke(handler);
    log.push_back(")");
}

class LoggedLabel final : public LabelState {
public:
    LoggedLabel(const ControlLayout& layout, Log& log) : LabelState(layout), log_(log) {}

private:
    void ShowVisible() override { log_.push_back(Visible() ? "visible" : "hidden"); }
    void ShowEnabled() override { log_.push_back(Enabled() ? "enabled" : "disabled"); }
    void ShowText() override { log_.push_back("text " + KeptText()); }
    void ShowBackColor() override { log_.push_back("back " + std::to_string(BackColor())); }
    void ShowToolTip() override { log_.push_back("tip " + KeptToolTip()); }
    void MouseUpChanged() override { log_.push_back(HasMouseUp() ? "press offered" : "press gone"); }
    Log& log_;
};

class LoggedButton final : public ButtonState {
public:
    LoggedButton(const ControlLayout& layout, Log& log) : ButtonState(layout), log_(log) {}

private:
    void ShowVisible() override {}
    void ShowEnabled() override {}
    void ShowText() override { log_.push_back("caption " + KeptText()); }
    void RunHandler(const std::function<void()>& handler) override { InBrackets(log_, handler); }
    Log& log_;
};

class LoggedTextBox final : public TextBoxState {
public:
    LoggedTextBox(const ControlLayout& layout, Log& log) : TextBoxState(layout), log_(log) {}
    void UserTypes(std::string text) { Edited(std::move(text)); }

private:
    void ShowVisible() override {}
    void ShowEnabled() override {}
    void ShowText() override { log_.push_back("text " + KeptText()); }
    void RunHandler(const std::function<void()>& handler) override { InBrackets(log_, handler); }
    Log& log_;
};

class CountedOutline final : public OutlineState {
public:
    explicit CountedOutline(const ControlLayout& layout) : OutlineState(layout) {}
    void SetPictures(const OutlinePictures&) override {}
    int itemChanges = 0;
    int selectionChanges = 0;

private:
    void ShowVisible() override {}
    void ShowEnabled() override {}
    void ItemsChanged() override { ++itemChanges; }
    void SelectionChanged() override { ++selectionChanges; }
};

constexpr ControlLayout kLabel{"Label7", Kind::Label, "start", 0, 0, 900, 300, Align::Left, 0xFF, false, false};
constexpr ControlLayout kButton{"Command1", Kind::CommandButton, "OK", 0, 0, 900, 300};
constexpr ControlLayout kButtonRoles{"Command2", Kind::CommandButton, "Abbrechen", 0, 0, 900, 300, Align::Left,
                                     kButtonFace, false, true, false, true, true};
constexpr ControlLayout kTextBox{"Text1", Kind::TextBox, "", 0, 0, 900, 300};
constexpr ControlLayout kOutline{"list1", Kind::Outline, "", 0, 0, 900, 900};

TEST(LabelStateTest, keeps_each_change_before_showing_it_and_runs_the_change_handler_after) {
    Log log;
    LoggedLabel label(kLabel, log);
    EXPECT_EQ(label.Name(), "Label7");
    EXPECT_EQ(label.Text(), "start");
    EXPECT_EQ(label.BackColor(), 0xFFu);
    EXPECT_FALSE(label.Visible());
    // The handler replaces itself: what runs is a copy, and the new handler runs the next time.
    label.OnChange([&] {
        label.OnChange([&] { log.push_back("second handler"); });
        log.push_back("change sees " + label.Text());  // through the captures of the handler replaced
    });
    label.SetText("Fenster");
    label.SetText("");
    label.SetVisible(true);
    label.SetBackColor(0x10);
    label.SetToolTipText("Fenster");
    label.SetToolTipText("Fenster");  // the same again shows nothing anew
    label.SetToolTipText("");
    label.OnMouseUp([](const MouseArgs&) {});
    label.OnMouseUp(nullptr);
    EXPECT_EQ(log, (Log{"text Fenster", "change sees Fenster", "text ", "second handler", "visible", "back 16",
                        "tip Fenster", "tip ", "press offered", "press gone"}));
    EXPECT_TRUE(label.Visible());
    EXPECT_EQ(label.ToolTipText(), "");
}

TEST(ButtonStateTest, a_press_and_a_true_value_run_the_click_in_the_toolkits_scope_a_false_value_nothing) {
    Log log;
    LoggedButton button(kButton, log);
    button.SetValue(true);  // no handler yet: the scope opens around nothing
    button.OnClick([&] { log.push_back("click"); });
    button.SetValue(false);
    button.SetValue(true);
    button.RunClick();
    button.SetText("Weiter");
    EXPECT_EQ(log, (Log{"(", ")", "(", "click", ")", "(", "click", ")", "caption Weiter"}));
    EXPECT_EQ(button.Text(), "Weiter");
    EXPECT_FALSE(button.IsDefault() || button.IsCancel());
    const LoggedButton roles(kButtonRoles, log);
    EXPECT_TRUE(roles.IsDefault() && roles.IsCancel());
}

TEST(TextBoxStateTest, the_change_runs_once_for_each_text_set_and_each_edit_with_the_new_text_kept) {
    Log log;
    LoggedTextBox box(kTextBox, log);
    box.OnChange([&] { log.push_back("change sees " + box.Text()); });
    box.SetText(" 42");
    box.UserTypes(" 421");
    EXPECT_EQ(log, (Log{"text  42", "(", "change sees  42", ")", "(", "change sees  421", ")"}));
}

// Calls naming an index outside the list of two items: each changes nothing and tells the toolkit nothing.
struct OutsideCase {
    const char* name;
    std::function<void(Outline&)> call;
};

void PrintTo(const OutsideCase& c, std::ostream* os) { *os << c.name; }

class OutlineStateOutside : public ::testing::TestWithParam<OutsideCase> {};

TEST_P(OutlineStateOutside, changes_nothing_and_tells_nothing) {
    CountedOutline list(kOutline);
    list.AddItem("a");
    list.AddItem("b");
    list.SetIndent(1, 3);
    list.SetExpanded(0, true);
    list.SetListIndex(1);
    const int items = list.itemChanges;
    const int selections = list.selectionChanges;
    GetParam().call(list);
    EXPECT_EQ(list.itemChanges, items);
    EXPECT_EQ(list.selectionChanges, selections);
    EXPECT_EQ(list.ListCount(), 2);
    EXPECT_EQ(list.ListIndex(), 1);
    EXPECT_EQ(list.Indent(0), 0);
    EXPECT_EQ(list.Indent(1), 3);
    EXPECT_TRUE(list.Expanded(0));
    EXPECT_FALSE(list.Expanded(1));
    for (const int outside : {-1, 2, 1 << 30}) {
        EXPECT_EQ(list.List(outside), "");
        EXPECT_EQ(list.Indent(outside), 0);
        EXPECT_FALSE(list.Expanded(outside));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Calls, OutlineStateOutside,
    ::testing::Values(OutsideCase{"select_past_the_end", [](Outline& l) { l.SetListIndex(2); }},
                      OutsideCase{"select_below_none", [](Outline& l) { l.SetListIndex(-2); }},
                      OutsideCase{"indent_past_the_end", [](Outline& l) { l.SetIndent(2, 1); }},
                      OutsideCase{"indent_before_the_start", [](Outline& l) { l.SetIndent(-1, 1); }},
                      OutsideCase{"expand_past_the_end", [](Outline& l) { l.SetExpanded(2, true); }},
                      OutsideCase{"collapse_before_the_start", [](Outline& l) { l.SetExpanded(-1, false); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OutlineStateTest, selecting_none_and_clearing_tell_the_toolkit) {
    CountedOutline list(kOutline);
    list.AddItem("a");
    list.SetListIndex(0);
    list.SetListIndex(-1);
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(list.selectionChanges, 2);
    list.Clear();
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_EQ(list.itemChanges, 2);
}

}  // namespace
}  // namespace forms
