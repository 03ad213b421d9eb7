// The fake forms' event semantics: who gets an event, what runs inside a call, what is logged.
#include "forms/fake/fake_toolkit.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>
#include <ostream>

namespace forms::fake {
namespace {

// Loads small forms into a FakeToolkit and drives them from both sides: as the program, through
// calls such as SetText and SetEnabled, and as the user, through calls such as Click, PressEscape
// and RaiseMouseMove. Handlers are lambdas that change the test's locals and run before the call
// that set them off returns, so the results can be checked straight after it. The forms share
// their toolkit's change log and its count of dropped events, and while one form is shown modally
// the others get no user events.
constexpr Colour kGreen = 0x0000FF00;  // 0x00BBGGRR

// Tests lean on two details here: Command1 is both default and cancel button, so Enter and Escape
// both reach it, and Command2 starts disabled.
constexpr std::array<ControlLayout, 5> kMainControls{{
    {.name = "Label7", .kind = Kind::Label, .text = "start", .left = 0, .top = 0, .width = 3000, .height = 300,
     .back = kGreen},
    {.name = "Command1", .kind = Kind::CommandButton, .text = "Schließen", .left = 0, .top = 400, .width = 1000,
     .height = 375, .isDefault = true, .isCancel = true},
    {.name = "Command2", .kind = Kind::CommandButton, .text = "Mehr...", .left = 1200, .top = 400, .width = 1000,
     .height = 375, .enabled = false, .tabIndex = 1},
    {.name = "Text1", .kind = Kind::TextBox, .text = "", .left = 0, .top = 900, .width = 500, .height = 300},
    {.name = "list1", .kind = Kind::Outline, .text = "", .left = 0, .top = 1300, .width = 3000, .height = 900},
}};
constexpr FormLayout kMain{.name = "Form1", .caption = "Main", .insideWidth = 3000, .insideHeight = 2400,
                           .controls = kMainControls};

// Command2 is also the name of a button on the main form; controls are looked up per form, so the
// two do not clash.
constexpr std::array<ControlLayout, 1> kDialogControls{{
    {.name = "Command2", .kind = Kind::CommandButton, .text = "Schließen", .left = 0, .top = 0, .width = 1000,
     .height = 375, .isCancel = true},
}};
constexpr FormLayout kDialog{.name = "Form2", .caption = "Dialog", .insideWidth = 2000, .insideHeight = 1000,
                             .controls = kDialogControls};

// The order of the members matters: main is loaded from toolkit, and form refers to the object
// main owns. Loading here also makes Form1.Load the first entry of each test's log.
class FakeFormsTest : public ::testing::Test {
protected:
    FakeToolkit toolkit;
    std::unique_ptr<Form> main = toolkit.Load(kMain);
    FakeForm& form = static_cast<FakeForm&>(*main);
};

TEST_F(FakeFormsTest, outer_size_is_inside_area_plus_frame) {
    EXPECT_EQ(form.Width(), 3000 + 120 + 120);
    EXPECT_EQ(form.Height(), 2400 + 450 + 120);
    // Four different sides show which ones are added: 3000 + 15 + 30 is 3045 across, and 2400 + 45
    // + 60 is 2505 down.
    FakeToolkit thin(FrameSize{.left = 15, .right = 30, .top = 45, .bottom = 60});
    auto other = thin.Load(kMain);
    EXPECT_EQ(other->Width(), 3045);
    EXPECT_EQ(other->Height(), 2505);
}

TEST_F(FakeFormsTest, change_handler_runs_inside_set_text_and_log_keeps_order) {
    std::vector<std::string> seenInside;
    form.label("Label7").OnChange([&] {
        seenInside.push_back(form.label("Label7").Text());
        form.button("Command2").SetEnabled(!form.label("Label7").Text().empty());
    });
    form.label("Label7").SetText("Fenster");
    form.Refresh();
    form.label("Label7").SetText("");
    EXPECT_EQ(seenInside, (std::vector<std::string>{"Fenster", ""}));
    EXPECT_FALSE(form.button("Command2").Enabled());
    // The label's text is logged before its handler runs, so the Enabled entry that the handler
    // causes comes after it.
    EXPECT_EQ(toolkit.ChangeTexts(),
              (std::vector<std::string>{"Form1.Load", "Form1.Label7.Text=Fenster", "Form1.Command2.Enabled=true",
                                        "Form1.Refresh", "Form1.Label7.Text=", "Form1.Command2.Enabled=false"}));
    EXPECT_EQ(form.RefreshCount(), 1);
}

TEST_F(FakeFormsTest, text_box_change_runs_on_programmatic_set_text) {
    int changes = 0;
    form.textBox("Text1").OnChange([&] { ++changes; });
    form.textBox("Text1").SetText(" 42");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(form.textBox("Text1").Text(), " 42");
}

TEST_F(FakeFormsTest, user_click_needs_enabled_visible_button_but_set_value_always_runs) {
    int clicks = 0;
    FakeButton& more = form.button("Command2");
    more.OnClick([&] { ++clicks; });
    EXPECT_FALSE(more.Click());  // disabled as laid out
    more.SetValue(true);
    EXPECT_EQ(clicks, 1);
    more.SetEnabled(true);
    more.SetVisible(false);
    EXPECT_FALSE(more.Click());
    more.SetVisible(true);
    EXPECT_TRUE(more.Click());
    // Setting false runs no handler: the count stays at 2, one from SetValue(true) and one from
    // the click on the enabled, visible button.
    more.SetValue(false);
    EXPECT_EQ(clicks, 2);
}

struct KeyCase {
    const char* name;
    bool escape;
    bool enabled;
    bool expectClick;
    friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
};

// FakeFormsTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class DefaultAndCancelTest : public FakeFormsTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(DefaultAndCancelTest, key_presses_default_or_cancel_button_only_if_enabled) {
    int clicks = 0;
    form.button("Command1").OnClick([&] { ++clicks; });
    // Adds 100 so that a press reaching the wrong button could not pass for the single expected
    // click.
    form.button("Command2").OnClick([&] { clicks += 100; });
    form.button("Command1").SetEnabled(GetParam().enabled);
    const bool delivered = GetParam().escape ? form.PressEscape() : form.PressEnter();
    EXPECT_EQ(delivered, GetParam().expectClick);
    EXPECT_EQ(clicks, GetParam().expectClick ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, DefaultAndCancelTest,
                         ::testing::Values(KeyCase{"enter_enabled", false, true, true},
                                           KeyCase{"escape_enabled", true, true, true},
                                           KeyCase{"enter_disabled", false, false, false},
                                           KeyCase{"escape_disabled", true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FakeFormsTest, modal_form_drops_events_to_other_forms_until_unloaded) {
    int moves = 0;
    int labelUps = 0;
    form.OnMouseMove([&](const MouseArgs&) { ++moves; });
    form.label("Label7").OnMouseUp([&](const MouseArgs&) { ++labelUps; });
    auto dialog = toolkit.Load(kDialog);
    auto& fakeDialog = static_cast<FakeForm&>(*dialog);
    // With no OnModalShow hook set, Show returns while the dialog is still up, which lets the test
    // send events to the blocked form.
    dialog->Show(true);
    EXPECT_TRUE(fakeDialog.ShownModal());

    EXPECT_FALSE(form.RaiseMouseMove());
    EXPECT_FALSE(form.label("Label7").RaiseMouseUp());
    EXPECT_FALSE(form.PressEnter());
    EXPECT_FALSE(form.CloseFromWindowSystem());
    EXPECT_EQ(toolkit.DroppedEvents(), 4);
    EXPECT_TRUE(form.IsLoaded());

    int dialogClicks = 0;
    fakeDialog.button("Command2").OnClick([&] { ++dialogClicks; fakeDialog.Unload(); });
    EXPECT_TRUE(fakeDialog.PressEscape());
    EXPECT_EQ(dialogClicks, 1);
    EXPECT_FALSE(dialog->IsLoaded());

    EXPECT_TRUE(form.RaiseMouseMove());
    EXPECT_TRUE(form.label("Label7").RaiseMouseUp());
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(labelUps, 1);
    // Events to an unloaded form are refused but not counted as dropped, so the total stays at the
    // four blocked by the dialog.
    EXPECT_FALSE(fakeDialog.RaiseMouseMove());  // unloaded: no events at all
    EXPECT_EQ(toolkit.DroppedEvents(), 4);
}

TEST_F(FakeFormsTest, key_down_reaches_the_form_which_may_keep_the_key_and_a_modal_form_blocks_it) {
    std::vector<int> seen;
    form.OnKeyDown([&](KeyArgs& key) {
        seen.push_back(key.keyCode);
        // The handler gets the caller's own KeyArgs, so the 0 is seen outside. RaiseKeyDown still
        // returns true, as it tells whether the key was delivered, not whether it was kept.
        if (key.shift == KeyArgs::kCtrlKey) key.keyCode = 0;
    });
    KeyArgs plain{'C', 0};
    KeyArgs ctrl{'C', KeyArgs::kCtrlKey};
    EXPECT_TRUE(form.RaiseKeyDown(plain));
    EXPECT_TRUE(form.RaiseKeyDown(ctrl));
    EXPECT_EQ(plain.keyCode, 'C');
    EXPECT_EQ(ctrl.keyCode, 0);
    EXPECT_EQ(seen, (std::vector<int>{'C', 'C'}));

    auto dialog = toolkit.Load(kDialog);
    dialog->Show(true);
    KeyArgs blocked{'C', KeyArgs::kCtrlKey};
    EXPECT_FALSE(form.RaiseKeyDown(blocked));
    EXPECT_EQ(blocked.keyCode, 'C');
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(toolkit.DroppedEvents(), 1);
}

TEST_F(FakeFormsTest, clipboard_keeps_the_last_text_and_labels_their_tooltips_all_logged) {
    // Removes the Form1.Load entry, so the log below holds only this test's changes.
    toolkit.ClearChanges();
    form.label("Label7").SetToolTipText("<b>ganz</b>");
    toolkit.clipboard().SetText("eins\n");
    toolkit.clipboard().SetText("zwei\n");
    EXPECT_EQ(form.label("Label7").ToolTipText(), "<b>ganz</b>");
    EXPECT_EQ(form.label("Label7").Text(), "start");
    EXPECT_EQ(toolkit.clipboard().Text(), "zwei\n");
    EXPECT_EQ(toolkit.clipboard().SetCount(), 2);
    EXPECT_EQ(toolkit.ChangeTexts(), (std::vector<std::string>{"Form1.Label7.ToolTipText=<b>ganz</b>",
                                                               "Clipboard.Text=eins\n", "Clipboard.Text=zwei\n"}));
}

TEST_F(FakeFormsTest, modal_show_hook_runs_inside_show) {
    auto dialog = toolkit.Load(kDialog);
    // Starts true, so the check for false also proves that the hook ran.
    bool mainTookInput = true;
    toolkit.OnModalShow([&](FakeForm& shown) {
        mainTookInput = form.TakesInput();
        shown.CloseFromWindowSystem();
    });
    dialog->Show(true);
    EXPECT_FALSE(mainTookInput);
    EXPECT_FALSE(dialog->IsLoaded());
    EXPECT_TRUE(form.TakesInput());
}

TEST_F(FakeFormsTest, handler_may_unload_its_own_form) {
    // Unloading does not destroy the form, which main still owns, so the press under way can
    // finish and report true, and the calls below remain valid.
    form.button("Command1").OnClick([&] { form.Unload(); });
    EXPECT_TRUE(form.PressEnter());
    EXPECT_FALSE(form.IsLoaded());
    EXPECT_FALSE(form.IsShown());
    EXPECT_FALSE(form.PressEnter());
    EXPECT_EQ(toolkit.FindLoaded("Form1"), nullptr);
    EXPECT_EQ(toolkit.DroppedEvents(), 0);
}

TEST_F(FakeFormsTest, run_performs_posted_events_until_no_form_is_loaded) {
    form.button("Command1").OnClick([&] { form.Unload(); });
    int after = 0;
    toolkit.Post([&] { form.PressEnter(); });
    // Never runs: the event posted before it unloads the only form, and Run then stops with this
    // one still waiting.
    toolkit.Post([&] { ++after; });
    EXPECT_EQ(toolkit.Run(), 0);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(toolkit.LoadedCount(), 0);
}

TEST_F(FakeFormsTest, outline_keeps_items_and_ignores_indexes_outside_the_list) {
    FakeOutline& list = form.outline("list1");
    list.AddItem("a");
    list.AddItem("b");
    list.SetIndent(1, 1);
    list.SetExpanded(0, true);
    list.SetListIndex(1);
    // Two items have the indexes 0 and 1, so 2 is just past the end: the call changes nothing but
    // is counted.
    list.SetExpanded(2, true);
    EXPECT_EQ(list.ListCount(), 2);
    EXPECT_EQ(list.List(1), "b");
    EXPECT_EQ(list.Indent(1), 1);
    EXPECT_TRUE(list.Expanded(0));
    EXPECT_FALSE(list.Expanded(1));
    EXPECT_EQ(list.ListIndex(), 1);
    EXPECT_EQ(list.OutOfRangeCalls(), 1);
    list.Clear();
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_EQ(list.ListIndex(), -1);
}

TEST_F(FakeFormsTest, screen_keeps_pointer_history_in_the_log) {
    toolkit.screen().SetMousePointer(Pointer::Hourglass);
    toolkit.Note("walk");
    toolkit.screen().SetMousePointer(Pointer::Default);
    EXPECT_EQ(toolkit.screen().PointerHistory(), (std::vector<Pointer>{Pointer::Hourglass, Pointer::Default}));
    const auto texts = toolkit.ChangeTexts();
    // Compares only the last three entries, since loading the form was logged earlier. Note writes
    // to the same log, which places the walk between the two pointer changes.
    EXPECT_EQ(std::vector<std::string>(texts.end() - 3, texts.end()),
              (std::vector<std::string>{"Screen.MousePointer=11", "Note.walk", "Screen.MousePointer=0"}));
}

TEST_F(FakeFormsTest, load_hook_sets_window_handle_before_load_returns) {
    // The hook has to be set before Load, which runs it on the new form.
    toolkit.OnLoad([](FakeForm& loaded) { loaded.SetWindowHandle(-200); });
    auto dialog = toolkit.Load(kDialog);
    EXPECT_EQ(dialog->WindowHandle(), -200);
    EXPECT_EQ(toolkit.LoadCount("Form2"), 1);
}

TEST_F(FakeFormsTest, unknown_control_name_aborts) {
    EXPECT_DEATH(form.label("Label99"), "Label99");
    // Label7 exists, but as a label: a lookup must match the kind of control as well as the name.
    EXPECT_DEATH(form.button("Label7"), "Label7");
}

}  // namespace
}  // namespace forms::fake
