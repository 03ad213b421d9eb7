// The main window on fake forms and the simulated desktop: layout, placement, inspection mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>
#include <ostream>

#include "forms/fake/fake_toolkit.h"
#include "recording_window_system.h"
#include "winops/handle_text.h"
#include "winops/sim/sim_desktop.h"
#include "wndpeek/form1_layout.h"
#include "wndpeek/details_text.h"
#include "wndpeek/form1_values.h"
#include "wndpeek/frame_highlighter.h"
#include "wndpeek/main_window.h"

namespace wndpeek {
namespace {

using forms::fake::FakeForm;
using forms::fake::FakeToolkit;
using winops::Hwnd;
using winops::sim::SimDesktop;

// The same handle that Furnish gives the window "Fensterlot", so the form and the simulated
// desktop agree on who holds the capture.
constexpr Hwnd kMainWindowHandle = 0x0F00;
// In the order in which the labels are emptied. They are filled in another order, with Label8
// straight after Label5.
constexpr const char* kValueLabels[] = {"Label4", "Label6", "Label5", "Label10",
                                        "Label12", "Label14", "Label8"};

// Three windows side by side on a desktop whose every pixel differs: A and B with class names,
// C with an empty one.
void Furnish(SimDesktop& desktop) {
    // Outlined furnishes a second desktop with this same function and compares the pixels, so what
    // is painted and added here must come out the same on each call.
    desktop.PaintDistinctPattern();
    auto add = [&desktop](std::uint16_t handle, const char* className, winops::Rect rect) {
        winops::sim::WindowFacts facts;
        facts.handle = handle;
        facts.className = className;
        facts.text = std::string("Fenster ") + className;
        facts.rect = rect;
        // The value 0x1A2B is 6699 in decimal, which is what Label10 is expected to show for these
        // windows.
        facts.task = 0x1A2B;
        desktop.AddWindow(0, facts);
    };
    // Rectangles are left, top, right, bottom on the screen. The tests' points follow from them:
    // 100,100 lies in A, 400,100 in B and 100,350 in C. The handles give the texts expected of
    // Label4, such as 0x0A00 for " 2560".
    add(0x0A00, "Notepad", {20, 20, 220, 170});
    add(0x0B00, "Edit", {300, 40, 500, 200});
    add(0x0C00, "", {40, 300, 200, 420});
    add(0x0F00, "Fensterlot", {400, 300, 640, 480});  // the main window itself
    desktop.AddTask(0x1A2B, "NOTEPAD");
    desktop.AddModule("NOTEPAD", "C:\\WINDOWS\\NOTEPAD.EXE");
}

// Each test drives one main window by mouse and key events on its fake form, then looks at three
// records: the pixels and calls of the desktop, the calls seen by ws, and the changes noted by the
// toolkit. Pixels are compared with `pristine` or with a reference desktop from Outlined.
class MainWindowTest : public testing::Test {
protected:
    static constexpr Hwnd A = 0x0A00, B = 0x0B00;

    MainWindowTest() {
        Furnish(desktop);
        pristine = desktop.Pixels();
        // Registered before the window is made, so that it is there when Form1 loads. The name is
        // checked because the same toolkit also loads Form2, which must not get the main window's
        // handle.
        toolkit.OnLoad([](FakeForm& form) {
            if (form.Name() == "Form1") form.SetWindowHandle(kMainWindowHandle);
        });
        window.emplace(toolkit, ws);
        // Whatever the construction asked of the desktop is forgotten, so the tests count from
        // zero.
        desktop.ResetCalls();
    }

    // The cast holds because the form was made by a FakeToolkit.
    FakeForm& form() { return static_cast<FakeForm&>(window->form()); }
    std::string Text(const char* label) { return form().label(label).Text(); }

    // Beginning an inspection is a mouse release over the start field. A failed assertion here
    // leaves this helper but not the test that called it.
    void Start() { ASSERT_TRUE(form().label("Label7").RaiseMouseUp()); }
    // The event carries no position: the window asks the desktop for the pointer itself, so the
    // pointer has to be set before the event is raised.
    void MoveTo(int x, int y) {
        desktop.SetPointer(x, y);
        form().RaiseMouseMove();
    }
    // The release goes to the form and not to Label7, which is what ends an inspection. When none
    // is running it must do nothing.
    void End() { form().RaiseMouseUp(); }

    // The screen as it is with exactly these windows outlined.
    std::vector<std::uint32_t> Outlined(std::initializer_list<Hwnd> windows) {
        // A desktop of its own keeps the tested screen and its call counts untouched. It holds
        // Furnish's windows and none that a test added, so only those can be named. Inverting is
        // its own reverse, so the order of the handles does not matter.
        SimDesktop reference;
        Furnish(reference);
        for (Hwnd hwnd : windows) InvertWindowFrame(reference, hwnd);
        return reference.Pixels();
    }

    void ExpectIdleStartField() {
        // Command2 is left out on purpose: it depends on whether a class name is shown and not on
        // the mode.
        EXPECT_EQ(Text("Label7"), kStartFieldIdleText);
        EXPECT_EQ(form().label("Label7").BackColor(), kIdleColour);
        EXPECT_TRUE(form().button("Command1").Enabled());
    }

    // The order of the members counts. The recorder is built on the desktop, and the main window
    // on the toolkit and the recorder, so the window is declared after all three and destroyed
    // before them.
    SimDesktop desktop;
    test::RecordingWindowSystem ws{desktop};
    FakeToolkit toolkit;
    // Optional because the window can be made only once the desktop is furnished and the load hook
    // is set, in the constructor's body.
    std::optional<MainWindow> window;
    std::vector<std::uint32_t> pristine;
};

TEST_F(MainWindowTest, loads_idle_with_empty_values_and_mehr_disabled) {
    EXPECT_EQ(form().Caption(), "Fensterlot");
    for (const char* label : kValueLabels) EXPECT_EQ(Text(label), "") << label;
    ExpectIdleStartField();
    EXPECT_FALSE(form().button("Command2").Enabled());
    EXPECT_FALSE(window->IsTracking());
    EXPECT_EQ(window->OutlinedWindow(), 0);
}

TEST_F(MainWindowTest, moves_while_idle_ask_and_change_nothing) {
    toolkit.ClearChanges();
    MoveTo(100, 100);
    // A release without a running inspection is tried along with the move, as it reaches the form
    // in ordinary use too.
    End();
    EXPECT_EQ(desktop.TotalCalls(), 0);
    EXPECT_TRUE(toolkit.Changes().empty());
    EXPECT_EQ(desktop.Pixels(), pristine);
}

TEST_F(MainWindowTest, start_turns_the_field_red_disables_schliessen_and_takes_the_capture) {
    Start();
    EXPECT_TRUE(window->IsTracking());
    EXPECT_EQ(Text("Label7"), kStartFieldTrackingText);
    EXPECT_EQ(form().label("Label7").BackColor(), kInspectingColour);
    EXPECT_FALSE(form().button("Command1").Enabled());
    EXPECT_EQ(desktop.CaptureHolder(), kMainWindowHandle);
    // The click alone outlines nothing. The first outline comes with the first move.
    EXPECT_EQ(desktop.Pixels(), pristine);
}

TEST_F(MainWindowTest, moving_onto_a_window_shows_its_details_and_outlines_it) {
    Start();
    MoveTo(100, 100);
    // A handle that is not negative has a blank where the minus sign would be, as
    // winops::HandleText writes it. The task in Label10 has none.
    EXPECT_EQ(Text("Label4"), " 2560");
    EXPECT_EQ(Text("Label5"), "Notepad");
    EXPECT_EQ(Text("Label8"), "Fenster Notepad");
    EXPECT_EQ(Text("Label10"), "6699");
    EXPECT_EQ(Text("Label12"), "NOTEPAD");
    // The module was added with its path in capitals and is shown in small letters, while the
    // task's name in Label12 keeps its capitals.
    EXPECT_EQ(Text("Label14"), "c:\\windows\\notepad.exe");
    EXPECT_EQ(window->OutlinedWindow(), A);
    // The reference screen is drawn with the same InvertWindowFrame, so the next comparison would
    // also hold if that drew nothing. This one rules that out.
    EXPECT_NE(desktop.Pixels(), pristine);
    EXPECT_EQ(desktop.Pixels(), Outlined({A}));
}

TEST_F(MainWindowTest, a_move_within_the_outlined_window_asks_only_for_the_point_and_the_window) {
    Start();
    MoveTo(100, 100);
    const auto outlined = desktop.Pixels();
    // An unchanged sequence number afterwards shows that no control was written to, not even with
    // the value it already had.
    const auto sequence = toolkit.Sequence();
    desktop.ResetCalls();
    MoveTo(150, 120);
    EXPECT_EQ(desktop.Calls("GetMessagePos"), 1);
    EXPECT_EQ(desktop.Calls("WindowFromPoint"), 1);
    // The two calls above are the whole total, so neither details nor a rectangle were asked for
    // and nothing was drawn.
    EXPECT_EQ(desktop.TotalCalls(), 2);
    EXPECT_EQ(toolkit.Sequence(), sequence);
    EXPECT_EQ(desktop.Pixels(), outlined);
}

TEST_F(MainWindowTest, shift_takes_the_top_level_window_and_its_release_the_deepest_again) {
    // Inside A, a child with a grandchild.
    constexpr Hwnd kChild = 0x0A10, kGrandchild = 0x0A20;
    // Rectangles of children are given in screen coordinates too. Inside A, 30,30 lies in A alone,
    // 70,70 also in the child, and 100,100 in the grandchild as well.
    const auto addInside = [this](Hwnd parent, std::uint16_t handle, winops::Rect rect) {
        winops::sim::WindowFacts facts;
        facts.handle = handle;
        facts.className = "Button";
        facts.rect = rect;
        desktop.AddWindow(parent, facts);
    };
    addInside(A, kChild, {60, 60, 160, 140});
    addInside(kChild, kGrandchild, {80, 80, 120, 120});
    Start();

    // Each move: the point, whether Shift is held, the window taken, and whether that is a change.
    struct Step { int x, y; bool shift; Hwnd taken; bool change; };
    // The steps build on one another: `change` compares with the window taken in the step before.
    // At 30,30 without Shift A is the deepest window already, so pressing Shift there takes the
    // same window again and must cause neither writing nor drawing.
    const Step steps[] = {
        {100, 100, false, kGrandchild, true},
        {100, 100, true, A, true},              // Shift alone, over the same point
        {70, 70, true, A, false},               // within A's child, still A
        {100, 100, false, kGrandchild, true},   // Shift let go
        {30, 30, false, A, true},               // over A itself
        {30, 30, true, A, false},               // Shift changes nothing there
        {400, 100, true, B, true},
        {70, 70, false, kChild, true},
    };
    for (const Step& step : steps) {
        // Both records are sampled anew in each step, so a step is judged by what it alone wrote
        // and drew.
        const std::size_t before = toolkit.Sequence();
        const auto pixels = desktop.Pixels();
        desktop.SetPointer(step.x, step.y);
        forms::MouseArgs args;
        args.shift = step.shift ? forms::MouseArgs::kShiftKey : 0;
        form().RaiseMouseMove(args);
        const std::string where = std::to_string(step.x) + "," + std::to_string(step.y) + (step.shift ? " shift" : "");
        EXPECT_EQ(window->OutlinedWindow(), step.taken) << where;
        EXPECT_EQ(Text("Label4"), winops::HandleText(step.taken)) << where;
        EXPECT_EQ(toolkit.Sequence() != before, step.change) << where;
        EXPECT_EQ(desktop.Pixels() != pixels, step.change) << where;
    }
    // The last step leaves the child outlined, and ending has to take that outline away as well.
    End();
    EXPECT_EQ(desktop.Pixels(), pristine);
}

TEST_F(MainWindowTest, a_then_b_then_a_moves_the_outline_and_reverses_exactly) {
    Start();
    MoveTo(100, 100);
    // Drawing an outline twice removes it. If B's were left behind, or A's drawn an even number of
    // times, the screen after the return to A would differ from this copy.
    const auto onA = desktop.Pixels();
    MoveTo(400, 100);
    EXPECT_EQ(desktop.Pixels(), Outlined({B}));
    EXPECT_EQ(Text("Label4"), " 2816");
    EXPECT_EQ(Text("Label5"), "Edit");
    EXPECT_EQ(window->OutlinedWindow(), B);
    MoveTo(100, 100);
    EXPECT_EQ(desktop.Pixels(), onA);
    EXPECT_EQ(Text("Label4"), " 2560");
}

TEST_F(MainWindowTest, the_value_labels_are_emptied_in_order_before_they_are_filled) {
    Start();
    MoveTo(100, 100);
    // Only the change from A to B is recorded, not the first filling.
    toolkit.ClearChanges();
    MoveTo(400, 100);
    std::vector<std::string> written;
    for (const auto& change : toolkit.Changes())
        if (change.property == "Text") written.push_back(change.control + "=" + change.value);
    // Values equal to those shown before, such as the task and the path, are emptied and written
    // again all the same. The 16 in Label6 is the handle given as parent of a top-level window.
    const std::vector<std::string> expected{
        "Label4=", "Label6=", "Label5=", "Label10=", "Label12=", "Label14=", "Label8=",
        "Label4= 2816", "Label6= 16", "Label5=Edit", "Label8=Fenster Edit", "Label10=6699",
        "Label12=NOTEPAD", "Label14=c:\\windows\\notepad.exe"};
    EXPECT_EQ(written, expected);
}

TEST_F(MainWindowTest, labels_are_painted_after_the_old_outline_is_removed_and_before_the_new_one) {
    Start();
    MoveTo(100, 100);
    // The drawing goes through the window system and the painting through the toolkit. Noting each
    // rectangle among the toolkit's changes puts both into one sequence that can be compared.
    ws.onRectangle = [this] { toolkit.Note("Rectangle"); };
    toolkit.ClearChanges();
    MoveTo(400, 100);
    std::vector<std::string> order;
    // A run of writes to labels is folded into one entry, so the list shows the phases and not the
    // single values. The first rectangle removes A's outline and the second draws B's. The form is
    // painted between them, since painting over a fresh outline would make the later inversion
    // draw instead of erase.
    for (const auto& change : toolkit.Changes()) {
        const std::string text = change.Text();
        if (change.property == "Rectangle" || change.property == "Refresh")
            order.push_back(text);
        else if (change.control.starts_with("Label") && (order.empty() || order.back() != "labels"))
            order.push_back("labels");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"labels", "Note.Rectangle", "Form1.Refresh",
                                               "Note.Rectangle"}));
}

TEST_F(MainWindowTest, a_change_of_window_asks_ahead_for_its_details_and_draws_afterwards) {
    Start();
    MoveTo(100, 100);
    ws.calls.clear();
    MoveTo(400, 100);
    const auto operations = ws.Operations();
    const auto at = [&operations](const char* name) {
        return std::find(operations.begin(), operations.end(), name) - operations.begin();
    };
    EXPECT_EQ(ws.calls[static_cast<std::size_t>(at("BeginPrefetch"))].hwnd, B);
    EXPECT_LT(at("BeginPrefetch"), at("GetParentOrOwner"));
    EXPECT_LT(at("ModuleFindName"), at("EndPrefetch"));
    EXPECT_LT(at("EndPrefetch"), at("GetWindowRect"));
    ASSERT_EQ(desktop.Prefetches().size(), 2u);
    EXPECT_TRUE(desktop.Prefetches().back().ended);
}

TEST_F(MainWindowTest, a_release_over_the_start_field_while_inspecting_keeps_the_mode) {
    Start();
    MoveTo(100, 100);
    const auto outlined = desktop.Pixels();
    // The same event that began the inspection. It must neither switch the mode off nor draw A's
    // outline again, as a second inversion would remove it while A still counts as outlined.
    Start();
    EXPECT_TRUE(window->IsTracking());
    EXPECT_EQ(Text("Label7"), kStartFieldTrackingText);
    EXPECT_EQ(form().label("Label7").BackColor(), kInspectingColour);
    EXPECT_FALSE(form().button("Command1").Enabled());
    EXPECT_EQ(window->OutlinedWindow(), A);
    EXPECT_EQ(desktop.CaptureHolder(), kMainWindowHandle);
    EXPECT_EQ(desktop.Pixels(), outlined);
}

TEST_F(MainWindowTest, ending_removes_the_outline_and_keeps_the_last_details) {
    Start();
    MoveTo(100, 100);
    End();
    EXPECT_EQ(desktop.Pixels(), pristine);
    EXPECT_FALSE(window->IsTracking());
    // Zero stands for no window. Were A still remembered here, the next inspection would invert
    // its edge once more.
    EXPECT_EQ(window->OutlinedWindow(), 0);
    EXPECT_EQ(desktop.CaptureHolder(), 0);
    ExpectIdleStartField();
    EXPECT_EQ(Text("Label4"), " 2560");
    EXPECT_EQ(Text("Label5"), "Notepad");
    // Label5 still shows A's class name, so the details can be followed up after the inspection.
    EXPECT_TRUE(form().button("Command2").Enabled());
}

TEST_F(MainWindowTest, ending_with_no_window_outlined_changes_only_the_start_field_and_schliessen) {
    Start();
    toolkit.ClearChanges();
    End();
    EXPECT_EQ(desktop.Pixels(), pristine);
    // Without this the loop below would pass with nothing to look at.
    ASSERT_FALSE(toolkit.Changes().empty());
    for (const auto& change : toolkit.Changes())
        EXPECT_TRUE(change.control == "Label7" || change.control == "Command1") << change.Text();
    ExpectIdleStartField();
}

TEST_F(MainWindowTest, a_second_inspection_outlines_only_the_new_window) {
    Start();
    MoveTo(100, 100);
    End();
    Start();
    MoveTo(400, 100);
    // If the first inspection had left A behind as the outlined window, this move would first
    // invert A's edge and leave a stray outline on the screen.
    EXPECT_EQ(desktop.Pixels(), Outlined({B}));
    End();
    EXPECT_EQ(desktop.Pixels(), pristine);
}

TEST_F(MainWindowTest, mehr_is_enabled_exactly_while_a_class_name_is_shown) {
    EXPECT_FALSE(form().button("Command2").Enabled());
    Start();
    MoveTo(100, 350);  // C: no class name
    EXPECT_EQ(Text("Label5"), "");
    EXPECT_FALSE(form().button("Command2").Enabled());
    MoveTo(100, 100);
    EXPECT_TRUE(form().button("Command2").Enabled());
    MoveTo(100, 350);
    EXPECT_FALSE(form().button("Command2").Enabled());
    // Written straight to the label, with no move: the button follows the text of Label5 itself,
    // whoever sets it.
    form().label("Label5").SetText("X");
    EXPECT_TRUE(form().button("Command2").Enabled());
    form().label("Label5").SetText("");
    EXPECT_FALSE(form().button("Command2").Enabled());
}

TEST_F(MainWindowTest, enter_and_escape_in_the_idle_window_press_schliessen) {
    for (bool escape : {false, true}) {
        // A fresh toolkit and window for each key, because the first key press closes the window.
        FakeToolkit other;
        MainWindow main(other, desktop);
        auto& mainForm = static_cast<FakeForm&>(main.form());
        // Command1 is both the default and the cancel button of the form, so either key clicks it.
        EXPECT_TRUE(escape ? mainForm.PressEscape() : mainForm.PressEnter());
        EXPECT_FALSE(mainForm.IsLoaded()) << (escape ? "Esc" : "Enter");
    }
}

TEST_F(MainWindowTest, enter_and_escape_while_inspecting_leave_the_window_open) {
    Start();
    // Inspecting has disabled Command1, so neither key finds a button to press, and both calls
    // report that.
    EXPECT_FALSE(form().PressEnter());
    EXPECT_FALSE(form().PressEscape());
    EXPECT_TRUE(form().IsLoaded());
}

TEST_F(MainWindowTest, schliessen_unloads_the_window) {
    EXPECT_TRUE(form().button("Command1").Click());
    EXPECT_FALSE(form().IsLoaded());
    EXPECT_EQ(toolkit.LoadedCount(), 0);
}

TEST_F(MainWindowTest, mehr_opens_the_browser_on_the_window_inspected_last) {
    winops::sim::WindowFacts child;
    // One above A's handle, so 2561 in the list of the browser, after A's own entry with 2560.
    child.handle = 0x0A01;
    child.className = "Button";
    child.text = "OK";
    desktop.AddWindow(A, child);
    Start();
    MoveTo(100, 100);
    End();
    ASSERT_TRUE(form().button("Command2").Click());
    // The fake returns from the click with the modal form still loaded, so the test can look into
    // it.
    FakeForm* browser = toolkit.FindLoaded("Form2");
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->ShownModal());
    EXPECT_EQ(browser->Caption(), "Info über alle Tochterfenster");
    EXPECT_EQ(browser->textBox("Text1").Text(), " 2560");
    const auto& items = browser->outline("list1").Items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(items[0].text.ends_with("/HWND: 2560")) << items[0].text;
    EXPECT_TRUE(items[1].text.ends_with("/HWND: 2561")) << items[1].text;
    EXPECT_EQ(Text("Label4"), " 2560");
}

// Ctrl+C and its neighbours: whether a window was shown first, the keys, what lands on the
// clipboard and what the key leaves for the control with the focus.
struct CopyCase {
    const char* name;
    bool windowShownFirst;
    int keyCode;
    // A set of modifier bits. It has to be exactly Ctrl for the copy: Ctrl+Shift+C and Ctrl+Alt+C
    // also contain the Ctrl bit and must be left alone.
    int shift;
    bool copies;
    bool keyTaken;  // kept from the control that has the focus
    friend void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }
};

class MainWindowCopy : public MainWindowTest, public testing::WithParamInterface<CopyCase> {};

TEST_P(MainWindowCopy, ctrl_c_copies_the_seven_particulars_as_fensterlot_info_prints_them) {
    const CopyCase& c = GetParam();
    if (c.windowShownFirst) {
        Start();
        MoveTo(100, 100);
        End();
    }
    // Taken before the key is raised, to show at the end that copying altered none of the labels.
    const std::vector<std::string> labelsBefore = [this] {
        std::vector<std::string> texts;
        for (const char* label : kValueLabels) texts.push_back(Text(label));
        return texts;
    }();
    // Forgets the calls of the inspection above, so that the count after the key is that of the
    // key alone.
    desktop.ResetCalls();
    forms::KeyArgs key{c.keyCode, c.shift};
    ASSERT_TRUE(form().RaiseKeyDown(key));
    // The handler takes a key by setting its code to zero in the arguments it was given. A key it
    // does not want keeps its code.
    EXPECT_EQ(key.keyCode, c.keyTaken ? 0 : c.keyCode);
    // What is copied is what the labels show: the window system is not asked again.
    EXPECT_EQ(desktop.TotalCalls(), 0);
    if (c.copies) {
        EXPECT_EQ(toolkit.clipboard().SetCount(), 1);
        // ReadWindowDetails asks the desktop itself, so this stands after the check that the key
        // made no calls. A is the window at 100,100.
        EXPECT_EQ(toolkit.clipboard().Text(), DetailsText(ReadWindowDetails(desktop, A)));
    } else {
        EXPECT_EQ(toolkit.clipboard().SetCount(), 0) << toolkit.clipboard().Text();
    }
    for (std::size_t i = 0; i < std::size(kValueLabels); ++i) EXPECT_EQ(Text(kValueLabels[i]), labelsBefore[i]);
}

constexpr int kCtrl = forms::KeyArgs::kCtrlKey, kShift = forms::KeyArgs::kShiftKey, kAlt = forms::KeyArgs::kAltKey;
// The second case parts the two outcomes: before any window was shown there is nothing to copy,
// yet Ctrl+C is still kept from the control with the focus.
INSTANTIATE_TEST_SUITE_P(
    Keys, MainWindowCopy,
    testing::Values(CopyCase{"ctrl_c_with_a_window_shown", true, 'C', kCtrl, true, true},
                    CopyCase{"ctrl_c_before_any_window_is_shown", false, 'C', kCtrl, false, true},
                    CopyCase{"ctrl_shift_c", true, 'C', kCtrl | kShift, false, false},
                    CopyCase{"ctrl_alt_c", true, 'C', kCtrl | kAlt, false, false},
                    CopyCase{"c_alone", true, 'C', 0, false, false},
                    CopyCase{"ctrl_x", true, 'X', kCtrl, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, ctrl_c_while_following_the_pointer_copies_the_window_under_it) {
    Start();
    MoveTo(100, 100);
    // A second window is visited so that a copy of the one seen first would be noticed.
    MoveTo(400, 100);
    forms::KeyArgs key{'C', forms::KeyArgs::kCtrlKey};
    ASSERT_TRUE(form().RaiseKeyDown(key));
    EXPECT_EQ(toolkit.clipboard().Text(), DetailsText(ReadWindowDetails(desktop, B)));
    EXPECT_TRUE(window->IsTracking());
}

// The windows whose particulars are hard to read in a label, and the tooltips they give.
struct ToolTipCase {
    const char* name;
    // The 16 bits as they are stored. Read as signed, 0xFF40 is 65344 - 65536 = -192, and that is
    // the number the labels show.
    std::uint16_t handle;
    bool childOfTheFirst;  // a child of the window 0xFF38 (-200) instead of a top-level window
    std::string text;
    std::map<std::string, std::string> toolTips;  // by label; one not named: its text
    friend void PrintTo(const ToolTipCase& c, std::ostream* os) { *os << c.name; }
};

class MainWindowToolTips : public MainWindowTest, public testing::WithParamInterface<ToolTipCase> {};

TEST_P(MainWindowToolTips, each_value_label_has_its_whole_text_as_tooltip_and_the_handles_in_hex) {
    const ToolTipCase& c = GetParam();
    winops::sim::WindowFacts parent;
    parent.handle = 0xFF38;
    parent.className = "Oben";
    parent.text = "oben";
    // To the right of B and above the main window, so that none of Furnish's windows lies under
    // the point used below.
    parent.rect = {520, 20, 630, 120};
    const Hwnd top = desktop.AddWindow(0, parent);
    // No task is set for this window, hence the 0 in Label10 and the empty Label12 and Label14.
    winops::sim::WindowFacts facts;
    facts.handle = c.handle;
    facts.className = "Fett";
    facts.text = c.text;
    facts.rect = {540, 40, 600, 100};
    // In the top-level cases this window lies within the area of the first one. Being added later,
    // it is the one found at 560,60.
    desktop.AddWindow(c.childOfTheFirst ? top : 0, facts);
    Start();
    MoveTo(560, 60);
    End();
    for (const char* label : kValueLabels) {
        const auto expected = c.toolTips.find(label);
        // A label missing from the case's map must have its own text as tooltip, such as "Fett"
        // for Label5.
        EXPECT_EQ(form().label(label).ToolTipText(), expected == c.toolTips.end() ? Text(label) : expected->second)
            << label;
    }
    // The labels keep their own texts.
    EXPECT_EQ(Text("Label4"), winops::HandleText(static_cast<std::int16_t>(c.handle)));
}

// Longer than the 254 characters that are expected to arrive in the tooltip.
const std::string kLongTitle = std::string(300, 'x');
// The hexadecimal form is that of a handle widened to 32 bits with its sign: -192 gives 0xffffff40
// and not 0xff40. Positive ones are written without leading zeros, so 3328 gives 0xd00. Markup and
// control characters come through unchanged, and an empty title gets a text of its own.
INSTANTIATE_TEST_SUITE_P(
    Windows, MainWindowToolTips,
    testing::Values(
        ToolTipCase{"markup_title_in_a_negative_parent", 0xFF40, true, "<b>fett</b>",
                    {{"Label4", "-192 (0xffffff40)"}, {"Label6", "-200 (0xffffff38)"}, {"Label8", "<b>fett</b>"},
                     {"Label10", "0"}, {"Label12", ""}, {"Label14", ""}}},
        ToolTipCase{"long_title_of_a_top_level_window", 0x0D00, false, kLongTitle,
                    {{"Label4", " 3328 (0xd00)"}, {"Label6", " 16 (0x10)"}, {"Label8", std::string(254, 'x')}}},
        ToolTipCase{"title_with_control_characters", 0x0D01, false, "a\tb\x1b[31m",
                    {{"Label4", " 3329 (0xd01)"}, {"Label6", " 16 (0x10)"}, {"Label8", "a\tb\x1b[31m"}}},
        ToolTipCase{"no_title", 0x0D02, false, "",
                    {{"Label4", " 3330 (0xd02)"}, {"Label6", " 16 (0x10)"}, {"Label8", "(kein Text)"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, the_tooltips_are_set_once_a_change_of_window_after_the_labels_are_filled) {
    Start();
    MoveTo(100, 100);
    toolkit.ClearChanges();
    MoveTo(400, 100);
    std::vector<std::string> order;
    // Writes of text are reduced to the bare word, since their order has its own test. Tooltips
    // keep control and value: they follow the order of filling, with Label8 before Label10.
    for (const auto& change : toolkit.Changes())
        if (change.property == "Text" || change.property == "ToolTipText" || change.property == "Refresh")
            order.push_back(change.property == "Text" ? "Text" : change.Text());
    // Fourteen texts (emptied and filled), then one tooltip a label, then the paint.
    const std::vector<std::string> expected{
        "Text", "Text", "Text", "Text", "Text", "Text", "Text", "Text", "Text", "Text", "Text", "Text", "Text", "Text",
        "Form1.Label4.ToolTipText= 2816 (0xb00)", "Form1.Label6.ToolTipText= 16 (0x10)",
        "Form1.Label5.ToolTipText=Edit", "Form1.Label8.ToolTipText=Fenster Edit", "Form1.Label10.ToolTipText=6699",
        "Form1.Label12.ToolTipText=NOTEPAD", "Form1.Label14.ToolTipText=c:\\windows\\notepad.exe", "Form1.Refresh"};
    EXPECT_EQ(order, expected);
}

struct PlacementCase {
    const char* name;
    int screenWidth, screenHeight;  // twips
    std::optional<forms::ScreenArea> workArea;  // none: the whole screen
    int left, top;                              // where the window's outer corner goes
    friend void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }
};

// Does not build on MainWindowTest, whose constructor already makes a window: here the screen's
// size has to be set first.
class MainWindowPlacement : public testing::TestWithParam<PlacementCase> {};

TEST_P(MainWindowPlacement, lies_in_the_bottom_right_corner_of_the_work_area) {
    SimDesktop desktop;
    FakeToolkit toolkit;
    toolkit.screen().SetSize(GetParam().screenWidth, GetParam().screenHeight);
    if (GetParam().workArea) toolkit.screen().SetWorkArea(*GetParam().workArea);
    MainWindow main(toolkit, desktop);
    const forms::Form& form = main.form();
    // Outer size: the inside area and the fake's frame.
    EXPECT_EQ(form.Width(), 5760 + 240);
    EXPECT_EQ(form.Height(), 3075 + 570);
    EXPECT_EQ(form.Left(), GetParam().left);
    EXPECT_EQ(form.Top(), GetParam().top);
}

// The window is 6000 x 3645 twips outside.
INSTANTIATE_TEST_SUITE_P(
    Screens, MainWindowPlacement,
    testing::Values(PlacementCase{"whole_screen", 15360, 11520, std::nullopt, 15360 - 6000, 11520 - 3645},
                    PlacementCase{"wide_screen", 28800, 16200, std::nullopt, 28800 - 6000, 16200 - 3645},
                    PlacementCase{"odd_twips", 19215, 14415, std::nullopt, 19215 - 6000, 14415 - 3645},
                    // A task bar 40 pixels high along the bottom edge: the window sits on it.
                    PlacementCase{"bottom_task_bar", 15360, 11520, forms::ScreenArea{0, 0, 15360, 10920}, 9360,
                                  10920 - 3645},
                    // Panels on the right and at the top: the corner moves left, the bottom stays.
                    PlacementCase{"right_and_top_panels", 15360, 11520, forms::ScreenArea{0, 360, 14640, 11160},
                                  14640 - 6000, 11520 - 3645},
                    // A work area that does not start at the screen's corner (a panel on the left).
                    PlacementCase{"left_panel", 15360, 11520, forms::ScreenArea{720, 0, 14640, 11520}, 9360,
                                  11520 - 3645}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Form1Layout, has_the_fifteen_labels_and_two_buttons_as_laid_out) {
    const forms::FormLayout& layout = Form1Layout();
    EXPECT_EQ(layout.caption, "Fensterlot");
    EXPECT_EQ(layout.insideWidth, 5760);
    EXPECT_EQ(layout.insideHeight, 3075);
    EXPECT_EQ(layout.back, forms::kButtonFace);
    const auto labels = std::count_if(layout.controls.begin(), layout.controls.end(),
                                      [](const auto& c) { return c.kind == forms::Kind::Label; });
    EXPECT_EQ(labels, 15);
    EXPECT_EQ(layout.controls.size(), 17u);
    // Sorted, the tab indexes must be exactly 0 to 16. A duplicate or a gap would shift a value
    // away from its place.
    std::vector<int> tabs;
    for (const auto& c : layout.controls) tabs.push_back(c.tabIndex);
    std::sort(tabs.begin(), tabs.end());
    for (int i = 0; i < 17; ++i) EXPECT_EQ(tabs[static_cast<std::size_t>(i)], i);
    for (const auto& c : layout.controls) {
        // Reads as an implication: a label must have a border, and a control of another kind
        // passes either way.
        EXPECT_TRUE(c.kind != forms::Kind::Label || c.border) << c.name;
    }

    const auto& start = Form1Control("Label7");
    EXPECT_EQ(start.text, "Hier klicken um zu beginnen...");
    EXPECT_EQ(start.back, 0x00FF00u);
    EXPECT_EQ(start.align, forms::Align::Centre);
    EXPECT_EQ(start.left, 0);
    // The start field is wider than the inside of the form: it ends 60 twips beyond the right
    // edge, at 5820, and 15 below the bottom, at 3090.
    EXPECT_EQ(start.left + start.width, layout.insideWidth + 60);
    EXPECT_EQ(start.top + start.height, layout.insideHeight + 15);

    const auto& close = Form1Control("Command1");
    EXPECT_EQ(close.text, "Schließen");
    // The tests with Enter and Escape rest on these three flags.
    EXPECT_TRUE(close.isDefault && close.isCancel && close.enabled);
    EXPECT_EQ(close.tabIndex, 9);
    const auto& more = Form1Control("Command2");
    EXPECT_EQ(more.text, "Mehr...");
    // Disabled in the layout because no class name is shown when the form loads.
    EXPECT_FALSE(more.enabled || more.isDefault || more.isCancel);
    EXPECT_EQ(more.tabIndex, 16);
}

TEST(Form1Layout, rows_pair_a_right_aligned_caption_with_a_value_label_120_twips_after_it) {
    const std::vector<std::pair<const char*, int>> captions{
        {"Taskhandle:", 120}, {"hWnd:", 480},          {"Klassenname:", 975}, {"Parenthwnd:", 1335},
        {"Modulname:", 1695}, {"Programmpfad:", 2055}, {"Fenstertext:", 2415}};
    // An assertion that stops the test, because the loop below uses the index of one list in the
    // other.
    ASSERT_EQ(Form1DetailRows().size(), captions.size());
    for (std::size_t i = 0; i < captions.size(); ++i) {
        const auto& caption = Form1Control(Form1DetailRows()[i].captionLabel);
        const auto& value = Form1Control(Form1DetailRows()[i].valueLabel);
        EXPECT_EQ(caption.text, captions[i].first);
        EXPECT_EQ(caption.top, captions[i].second);
        EXPECT_EQ(value.top, caption.top);
        EXPECT_EQ(caption.align, forms::Align::Right);
        EXPECT_EQ(value.align, forms::Align::Left);
        EXPECT_EQ(value.text, "");
        // The gap is measured from the caption's right edge. With the caption aligned right and
        // the value left, the two texts face each other across it.
        EXPECT_EQ(caption.left + caption.width + 120, value.left);
    }
}

// At every DPI the start field, laid out wider and lower than the inside area, fills it from the
// left edge to the right edge and down to the bottom edge, and no further; a control inside the
// area keeps its size.
TEST(Form1Layout, in_pixels_the_start_field_ends_at_the_inside_areas_right_and_bottom_edges) {
    struct Case {
        double dpi;
        forms::PixelRect startField;
        forms::PixelRect pathValue;  // Label14, wholly inside
    };
    const Case cases[] = {
        {96, {0, 185, 384, 20}, {108, 137, 271, 21}},
        {120, {0, 231, 480, 25}, {135, 171, 339, 26}},
        {144, {0, 278, 576, 30}, {162, 206, 407, 32}},
        {192, {0, 370, 768, 40}, {216, 274, 542, 42}},
    };
    const forms::FormLayout& layout = Form1Layout();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        const forms::PixelRect start = forms::ControlPixels(layout, Form1Control("Label7"), c.dpi);
        EXPECT_EQ(start, c.startField);
        EXPECT_EQ(start.left + start.width, forms::TwipsToPixels(layout.insideWidth, c.dpi));
        EXPECT_EQ(start.top + start.height, forms::TwipsToPixels(layout.insideHeight, c.dpi));
        EXPECT_EQ(forms::ControlPixels(layout, Form1Control("Label14"), c.dpi), c.pathValue);
    }
}

TEST(Form1Layout, no_two_controls_overlap) {
    const auto controls = Form1Layout().controls;
    for (std::size_t i = 0; i < controls.size(); ++i)
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const auto& a = controls[i];
            const auto& b = controls[j];
            // Two rectangles are apart when one ends where the other begins or earlier, in either
            // direction. With <= controls may touch: one that ends at 480 and one that begins
            // there do not overlap.
            const bool apart = a.left + a.width <= b.left || b.left + b.width <= a.left ||
                               a.top + a.height <= b.top || b.top + b.height <= a.top;
            EXPECT_TRUE(apart) << a.name << " and " << b.name;
        }
}

// A change of the desktop under a resting pointer, as the toolkit delivers it.
class MainWindowFollow : public MainWindowTest {
protected:
    void DesktopChanges() {
        toolkit.PostDesktopChange();
        toolkit.RunPosted();
    }
    // The label texts written since the last ClearChanges, as "Label8=...".
    std::vector<std::string> Written() const {
        std::vector<std::string> written;
        for (const auto& change : toolkit.Changes())
            if (change.property == "Text") written.push_back(change.control + "=" + change.value);
        return written;
    }
    long Count(const char* operation) const {
        const auto operations = ws.Operations();
        return std::count(operations.begin(), operations.end(), operation);
    }
};

TEST_F(MainWindowFollow, changes_while_idle_ask_nothing) {
    desktop.MoveWindow(A, {30, 30, 230, 180});
    toolkit.ClearChanges();
    DesktopChanges();
    EXPECT_EQ(desktop.TotalCalls(), 0);
    EXPECT_TRUE(toolkit.Changes().empty());
}

TEST_F(MainWindowFollow, posts_before_the_delivery_come_as_one_change) {
    Start();
    MoveTo(100, 100);
    ws.calls.clear();
    toolkit.PostDesktopChange();
    toolkit.PostDesktopChange();
    toolkit.RunPosted();
    EXPECT_EQ(Count("GetCursorPos"), 1);
    DesktopChanges();
    EXPECT_EQ(Count("GetCursorPos"), 2);
}

TEST_F(MainWindowFollow, the_outlined_window_moved_under_the_pointer_is_outlined_again_with_no_label_rewritten) {
    Start();
    MoveTo(100, 100);
    desktop.MoveWindow(A, {30, 30, 230, 180});
    toolkit.ClearChanges();
    ws.calls.clear();
    const int refreshes = form().RefreshCount();
    DesktopChanges();
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(Count("Rectangle"), 2);  // the old outline off, the new one on
    EXPECT_EQ(form().RefreshCount(), refreshes);  // no new text to paint, nothing waited for
    EXPECT_FALSE(desktop.OutlineOutdated(A));
    EXPECT_EQ(window->OutlinedWindow(), A);
    // Nothing more changed: the next change leaves the outline alone.
    ws.calls.clear();
    DesktopChanges();
    EXPECT_EQ(Count("Rectangle"), 0);
}

TEST_F(MainWindowFollow, a_new_title_rewrites_only_the_text_label_and_leaves_the_outline) {
    Start();
    MoveTo(100, 100);
    desktop.SetText(A, "Neuer Titel");
    toolkit.ClearChanges();
    ws.calls.clear();
    DesktopChanges();
    EXPECT_EQ(Written(), std::vector<std::string>{"Label8=Neuer Titel"});
    EXPECT_EQ(form().label("Label8").ToolTipText(), "Neuer Titel");
    EXPECT_EQ(Count("Rectangle"), 0);
}

TEST_F(MainWindowFollow, a_window_moved_and_retitled_at_once_paints_the_new_title_while_no_outline_shows) {
    Start();
    MoveTo(100, 100);
    desktop.MoveWindow(A, {30, 30, 230, 180});
    desktop.SetText(A, "Verschoben");
    ws.onRectangle = [this] { toolkit.Note("Rectangle"); };
    toolkit.ClearChanges();
    DesktopChanges();
    std::vector<std::string> order;
    for (const auto& change : toolkit.Changes()) {
        if (change.property == "Rectangle" || change.property == "Refresh")
            order.push_back(change.Text());
        else if (change.control == "Label8" && change.property == "Text")
            order.push_back("Label8");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Label8", "Note.Rectangle", "Form1.Refresh", "Note.Rectangle"}));
}

TEST_F(MainWindowFollow, a_window_gone_from_under_the_pointer_hands_the_outline_to_what_is_there_now) {
    Start();
    MoveTo(100, 100);
    desktop.DestroyWindow(A);
    toolkit.ClearChanges();
    DesktopChanges();
    // As after a move onto the desktop window: the labels emptied and filled, A's outline gone.
    EXPECT_EQ(window->OutlinedWindow(), desktop.Desktop());
    EXPECT_EQ(Text("Label4"), winops::HandleText(desktop.Desktop()));
    EXPECT_EQ(Written().front(), "Label4=");
    EXPECT_FALSE(desktop.OutlineOutdated(A));
}

TEST_F(MainWindowFollow, a_window_put_over_the_pointer_is_outlined_and_described) {
    Start();
    MoveTo(100, 100);
    winops::sim::WindowFacts cover;
    cover.handle = 0x0D00;
    cover.className = "Decke";
    cover.rect = {90, 90, 140, 140};
    const Hwnd covering = desktop.AddWindow(0, cover);
    DesktopChanges();
    EXPECT_EQ(window->OutlinedWindow(), covering);
    EXPECT_EQ(Text("Label5"), "Decke");
}

TEST_F(MainWindowFollow, shift_held_at_the_last_move_keeps_asking_for_the_client_window) {
    Start();
    desktop.SetPointer(100, 100);
    forms::MouseArgs shift;
    shift.shift = forms::MouseArgs::kShiftKey;
    form().RaiseMouseMove(shift);
    ws.calls.clear();
    DesktopChanges();
    EXPECT_EQ(Count("ClientWindowFromPoint"), 1);
    EXPECT_EQ(Count("WindowFromPoint"), 0);
}

}  // namespace
}  // namespace wndpeek
