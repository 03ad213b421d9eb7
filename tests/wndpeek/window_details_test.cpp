// The seven particulars of a window on the simulated desktop, and the order they are written in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recording_window_system.h"
#include "winops/sim/sim_desktop.h"
#include "wndpeek/window_details.h"

namespace wndpeek {
namespace {

using winops::Hwnd;
using winops::sim::SimDesktop;
using winops::sim::WindowFacts;

// Repeats `piece` until the text holds `count` characters.
std::string Repeat(const std::string& piece, int count) {
    // Counts pieces, not bytes: 300 times "ß" is 300 characters but 600 bytes in UTF-8, which lets
    // a case tell cutting by characters from cutting by bytes.
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

// Leaving out the task gives task 0, as for the parent windows in the table, whose own particulars
// are not checked.
WindowFacts Facts(std::uint16_t handle, std::string className, std::string text = {},
                winops::Htask task = 0) {
    WindowFacts facts;
    facts.handle = handle;
    facts.className = std::move(className);
    facts.text = std::move(text);
    facts.task = task;
    return facts;
}

struct DetailsCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores, or GoogleTest rejects it.
    const char* name;
    std::uint16_t handle;
    std::uint16_t parent;  // a top-level window made for the case
    std::string className;
    std::string text;
    winops::Htask task;
    const char* taskModule;  // nullptr: no such task
    const char* modulePath;  // nullptr: no such module
    // The table fills it in the order of the steps: handle, parent, class, text, task, module,
    // path. That is why Label6 comes before Label5.
    WindowDetails expected;
};

// GoogleTest finds this overload by the argument's type and prints the case name in failures;
// without it, it would dump the raw bytes of the struct.
void PrintTo(const DetailsCase& c, std::ostream* os) { *os << c.name; }

class ShowWindowDetailsTable : public testing::TestWithParam<DetailsCase> {};

// Each case gets a fresh desktop, so handles, tasks and modules may repeat between cases, as task
// 0x0300 does.
TEST_P(ShowWindowDetailsTable, fills_the_seven_labels_as_the_window_is) {
    const DetailsCase& c = GetParam();
    SimDesktop desktop;
    const Hwnd parent = desktop.AddWindow(0, Facts(c.parent, "Parent"));
    const Hwnd hwnd = desktop.AddWindow(parent, Facts(c.handle, c.className, c.text, c.task));
    if (c.taskModule) desktop.AddTask(c.task, c.taskModule);
    // The path hangs on the module name, which hangs on the task, so a path without a task module
    // is not registered.
    if (c.taskModule && c.modulePath) desktop.AddModule(c.taskModule, c.modulePath);

    const WindowDetails shown = ReadWindowDetails(desktop, hwnd);

    // These are EXPECTs, so one run reports every label that differs instead of stopping at the
    // first.
    EXPECT_EQ(shown.Label4, c.expected.Label4);
    EXPECT_EQ(shown.Label6, c.expected.Label6);
    EXPECT_EQ(shown.Label5, c.expected.Label5);
    EXPECT_EQ(shown.Label8, c.expected.Label8);
    EXPECT_EQ(shown.Label10, c.expected.Label10);
    EXPECT_EQ(shown.Label12, c.expected.Label12);
    EXPECT_EQ(shown.Label14, c.expected.Label14);
}

// Handles read as signed 16-bit numbers with a space where a minus would stand: 0x1234 gives "
// 4660", and 0x8001 is 32769 - 65536, so "-32767". Task numbers have no such space: 0x1A2B gives
// "6699". Class and text are cut from 300 to 254 characters, which for "ß" is 508 bytes in UTF-8.
// In the path, "ÄRGER" becomes "Ärger", since only A to Z are lowered.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShowWindowDetailsTable,
    testing::Values(
        DetailsCase{"handle_0x1234", 0x1234, 0x0100, "Notepad", "Unbenannt", 0x1A2B,
                    "NOTEPAD", "C:\\WINDOWS\\NOTEPAD.EXE",
                    {" 4660", " 256", "Notepad", "Unbenannt", "6699", "NOTEPAD",
                     "c:\\windows\\notepad.exe"}},
        DetailsCase{"handle_0x8001_under_0x1234", 0x8001, 0x1234, "Edit", "x", 0x0042, "EDIT",
                    "C:\\Edit.Exe", {"-32767", " 4660", "Edit", "x", "66", "EDIT", "c:\\edit.exe"}},
        DetailsCase{"empty_text_shows_the_fallback", 0x0200, 0x0100, "Static", "", 0x0300, "STATIC",
                    "C:\\S.EXE", {" 512", " 256", "Static", "(kein Text)", "768", "STATIC", "c:\\s.exe"}},
        DetailsCase{"long_text_and_class_cut_to_254_characters", 0x0201, 0x0100, Repeat("K", 300),
                    Repeat("t", 300), 0x0300, "M", "P",
                    {" 513", " 256", Repeat("K", 254), Repeat("t", 254), "768", "M", "p"}},
        DetailsCase{"long_multibyte_text_cut_by_characters", 0x0202, 0x0100, "C", Repeat("ß", 300),
                    0x0300, "M", "P", {" 514", " 256", "C", Repeat("ß", 254), "768", "M", "p"}},
        DetailsCase{"task_not_found_leaves_module_and_path_empty", 0x0203, 0x0100, "C", "T", 0x0777,
                    nullptr, nullptr, {" 515", " 256", "C", "T", "1911", "", ""}},
        DetailsCase{"module_not_found_shows_module_without_path", 0x0204, 0x0100, "C", "T", 0x0300,
                    "GONE", nullptr, {" 516", " 256", "C", "T", "768", "GONE", ""}},
        DetailsCase{"only_letters_a_to_z_are_lowered_in_the_path", 0x0205, 0x0100, "C", "T", 0x0300,
                    "MOD", "C:\\ÄRGER\\X_Y-1.EXE",
                    {" 517", " 256", "C", "T", "768", "MOD", "c:\\Ärger\\x_y-1.exe"}},
        DetailsCase{"empty_class_name_stays_empty", 0x0206, 0x0100, "", "T", 0x0300, "M", "P",
                    {" 518", " 256", "", "T", "768", "M", "p"}}),
    [](const testing::TestParamInfo<DetailsCase>& info) { return std::string(info.param.name); });

// A top-level window with a complete chain behind it: its task 0x1A2B names the module NOTEPAD,
// and that name leads to the path. The numbers and names in the three calls must match, or the
// later labels come out empty.
class WindowDetailsOnDesktop : public testing::Test {
protected:
    WindowDetailsOnDesktop() {
        window = desktop.AddWindow(0, Facts(0x1234, "Notepad", "Brief", 0x1A2B));
        desktop.AddTask(0x1A2B, "NOTEPAD");
        desktop.AddModule("NOTEPAD", "C:\\WINDOWS\\NOTEPAD.EXE");
    }
    SimDesktop desktop;
    Hwnd window = 0;
};

TEST_F(WindowDetailsOnDesktop, labels_change_in_the_order_of_the_steps) {
    std::vector<std::string> order;
    std::vector<TextLabel> labels;
    // The handlers registered below keep references to the elements, so the vector must not
    // reallocate once they are set.
    labels.reserve(7);
    for (const char* name : {"Label4", "Label6", "Label5", "Label8", "Label10", "Label12", "Label14"})
        labels.emplace_back(name);
    // Each change appends the label's name, so the comparison also fails if a label changes twice
    // or not at all.
    for (TextLabel& label : labels)
        label.OnChange([&order, &label] { order.emplace_back(label.Name()); });
    // The places follow the order of the steps, not the label numbers: labels[2] is Label5 and
    // labels[1] is Label6.
    ShowWindowDetails(desktop, {labels[0], labels[1], labels[2], labels[3], labels[4], labels[5], labels[6]},
                      window);
    EXPECT_EQ(order, (std::vector<std::string>{"Label4", "Label6", "Label5", "Label8", "Label10",
                                               "Label12", "Label14"}));
}

TEST_F(WindowDetailsOnDesktop, queries_in_the_order_of_the_steps_with_read_back_values) {
    test::RecordingWindowSystem ws(desktop);
    ReadWindowDetails(ws, window);
    EXPECT_EQ(ws.Operations(),
              (std::vector<std::string>{"GetParentOrOwner", "GetClassName", "GetWindowText", "GetWindowTask",
                                        "TaskFindHandle", "ModuleFindName"}));
    // Entry 3 is GetWindowTask. Its window comes from the text of Label4, so " 4660" has to turn
    // back into 0x1234.
    EXPECT_EQ(ws.calls[3].hwnd, window);
    // Entry 4 is TaskFindHandle, where the hwnd field holds the task number.
    EXPECT_EQ(ws.calls[4].hwnd, 0x1A2B);
}

// A label that keeps no text: what is read back from it is no handle.
class ForgetfulLabel : public TextLabel {
public:
    // Whatever is written to the label, reading gives an empty text, so a step that relies on the
    // read-back value cannot get the real handle.
    std::string Text() const override { return ""; }
};

// Window 0x1234 is passed in, but the task query uses what Label4 gives back, and an empty text
// counts as 0. Window 0 has task 0 here, so Label10 shows "0" and no module is found.
TEST_F(WindowDetailsOnDesktop, a_handle_label_that_reads_back_no_handle_asks_about_window_0) {
    test::RecordingWindowSystem ws(desktop);
    TextLabel label6, label5, label8, label10, label12, label14;
    ForgetfulLabel label4;
    ShowWindowDetails(ws, {label4, label6, label5, label8, label10, label12, label14}, window);
    // An ASSERT, because the window checked next means something only if entry 3 really is the
    // task query.
    ASSERT_EQ(ws.calls[3].operation, "GetWindowTask");
    EXPECT_EQ(ws.calls[3].hwnd, 0);
    EXPECT_EQ(label10.Text(), "0");
    EXPECT_EQ(label12.Text(), "");
}

TEST_F(WindowDetailsOnDesktop, the_path_keeps_its_case_where_file_names_do_not_ignore_it) {
    test::RecordingWindowSystem ws(desktop);
    // Overrides the simulated desktop's own answer, under which the same path would come out as
    // c:\windows\notepad.exe.
    ws.ignoreCase = false;
    EXPECT_EQ(ReadWindowDetails(ws, window).Label14, "C:\\WINDOWS\\NOTEPAD.EXE");
}

TEST_F(WindowDetailsOnDesktop, a_window_without_parent_shows_parent_0) {
    // The desktop window itself serves as the window without a parent; 0 gets the leading space of
    // any handle that is not negative.
    EXPECT_EQ(ReadWindowDetails(desktop, desktop.Desktop()).Label6, " 0");
}

TEST_F(WindowDetailsOnDesktop, a_window_that_is_gone_shows_zeros_and_the_fallback_text) {
    desktop.DestroyWindow(window);
    const WindowDetails shown = ReadWindowDetails(desktop, window);
    // The handle is still shown, since it comes from the argument and not from a query. The other
    // labels depend on queries that now find nothing.
    EXPECT_EQ(shown.Label4, " 4660");
    EXPECT_EQ(shown.Label6, " 0");
    EXPECT_EQ(shown.Label5, "");
    // A missing window gives the same fallback as an existing window with empty text.
    EXPECT_EQ(shown.Label8, "(kein Text)");
    EXPECT_EQ(shown.Label10, "0");
    EXPECT_EQ(shown.Label12, "");
    EXPECT_EQ(shown.Label14, "");
}

}  // namespace
}  // namespace wndpeek
