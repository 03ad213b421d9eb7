// The real program as a screen reader reads it through AT-SPI from another process: its windows,
// every label and button by position, the start field's action, the values of another client's
// window as they change, and the browser's rows.
#include <atspi/atspi-constants.h>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "helper/screen_reader.h"
#include "helper/x_test_support.h"
#include "program_on_x.h"
#include "winops/handle_text.h"

namespace {

using namespace fensterlot::testing;

constexpr const char* kTitle = "Testfenster <b>fett</b>\tEnde";
// The title as a label shows it: the tab written out, the markup as it is.
constexpr const char* kShownTitle = "Testfenster <b>fett</b>\\tEnde";
constexpr const char* kIdle = "Hier klicken um zu beginnen...";
constexpr const char* kInspecting = "Untersuchen mit Mauscursor, klicken zum beenden...";
constexpr const char* kNameChanged = "object:property-change:accessible-name";

// The main window's children, in the order a reader meets them.
const std::vector<std::pair<std::string, std::string>> kIdleMainWindow = {
    {"label", "Taskhandle:"},  {"label", ""}, {"label", "hWnd:"},         {"label", ""},
    {"label", "Klassenname:"}, {"label", ""}, {"label", "Parenthwnd:"},   {"label", ""},
    {"label", "Modulname:"},   {"label", ""}, {"label", "Programmpfad:"}, {"label", ""},
    {"label", "Fenstertext:"}, {"label", ""}, {"label", kIdle},           {"push button", "Schließen"},
    {"push button", "Mehr..."},
};
// The value labels among them, each right after its caption.
enum ValueAt { kTask = 1, kHandle = 3, kClass = 5, kParent = 7, kModule = 9, kPath = 11, kText = 13, kStart = 14 };

std::string Listed(const std::vector<Accessible>& objects) {
    std::ostringstream text;
    for (const Accessible& object : objects) text << object.Describe() << " text [" << object.Text() << "]\n";
    return text.str();
}

class ProgramReadAloud : public testing::Test {
protected:
    // One bus and one reader for all the tests: libatspi starts once a process.
    static void SetUpTestSuite() {
        bus_ = std::make_unique<AccessibilityBus>();
        reader_ = std::make_unique<ScreenReader>();
    }
    static void TearDownTestSuite() {
        reader_.reset();
        bus_.reset();
    }

    void SetUp() override {
        reader.ForgetHeard();
        ASSERT_TRUE(std::getenv("DISPLAY") != nullptr && display.Ok()) << "no X server; run under scripts/with-x";
        ASSERT_TRUE(WaitForWindowManager()) << "the window manager never came up";
        helper.emplace(std::vector<std::string>{"--title", kTitle, "--class", "lesetest,Lesetest", "--children", "2",
                                                "--geometry", "300x200+60+60"});
        program.emplace(display);
        application = reader.AwaitApplication("FENSTERLOT");
        ASSERT_TRUE(application) << "the program never came onto the accessibility bus";
    }

    // Closed by "Schließen" through the bus, it ends cleanly.
    void TearDown() override {
        if (!program) return;
        Accessible main;
        for (const Accessible& window : application.Children())
            if (window.Role() == "frame" && window.Name() == "Fensterlot") main = window;
        if (!main) return;
        ASSERT_TRUE(main.Find("push button", "Schließen").Do("Press"));
        const auto end = program->process().WaitForEnd(std::chrono::seconds(10));
        ASSERT_TRUE(end) << "the program still runs after \"Schließen\"";
        EXPECT_EQ(end->exitCode, 0) << end->err;
    }

    // The main window, as the reader finds it once the press action of "OK" has led to it.
    Accessible OpenMainWindow() {
        const Accessible about = reader.AwaitWindow(application, "dialog", "Info");
        EXPECT_TRUE(about.Find("push button", "OK").Do("Press")) << "no \"OK\" to press";
        EXPECT_TRUE(program->AwaitMainWindow());
        Accessible main = reader.AwaitWindow(application, "frame", "Fensterlot");
        EXPECT_TRUE(main) << "no frame \"Fensterlot\" on the bus; the program has:\n" << Listed(application.Children());
        return main;
    }

    // Inspection started by the start field's action (or by a click on it, as the user's hand
    // starts it), and the pointer on the helper's top window, whose class the class label then reads.
    enum class Start { ByAction, ByClick };
    ::testing::AssertionResult InspectHelper(const std::vector<Accessible>& labels, Start how) {
        if (labels.size() != kIdleMainWindow.size()) return ::testing::AssertionFailure() << Listed(labels);
        if (how == Start::ByClick) {
            if (auto clicked = program->StartInspection(); !clicked) return clicked;
        } else if (labels[kStart].Actions() != std::vector<std::string>{"Press"}) {
            return ::testing::AssertionFailure() << "the start field offers no press action";
        } else if (!labels[kStart].Do("Press")) {
            return ::testing::AssertionFailure() << "the press action was refused";
        }
        if (!reader.WaitUntil([&] { return labels[kStart].Name() == kInspecting && program->StartFieldRed(); }))
            return ::testing::AssertionFailure() << "inspection mode did not start: the start field reads ["
                                                 << labels[kStart].Name() << "]";
        const ScreenRect top = display.OuterRect(helper->Id("top"));
        display.MovePointer(top.x + 1, top.y + top.height / 2);
        if (!reader.WaitUntil([&] { return labels[kClass].Name() == "Lesetest"; }))
            return ::testing::AssertionFailure() << "the class label never read the helper's class:\n" << Listed(labels);
        return ::testing::AssertionSuccess();
    }

    // The release over the helper's window, and the start field idle again.
    ::testing::AssertionResult EndInspection(const Accessible& start) {
        display.Click();
        if (!reader.WaitUntil([&] { return start.Name() == kIdle && program->StartFieldGreen(); }))
            return ::testing::AssertionFailure() << "the release did not end inspection mode";
        return ::testing::AssertionSuccess();
    }

    static inline std::unique_ptr<AccessibilityBus> bus_;
    static inline std::unique_ptr<ScreenReader> reader_;
    ScreenReader& reader = *reader_;
    Display display;
    std::optional<TestWindows> helper;
    std::optional<ProgramOnX> program;
    Accessible application;
};

TEST_F(ProgramReadAloud, windows_read_as_dialog_and_frame_with_every_label_and_button_by_position) {
    const Accessible about = reader.AwaitWindow(application, "dialog", "Info");
    ASSERT_TRUE(about) << "no dialog \"Info\" on the bus; the program has:\n" << Listed(application.Children());
    const Accessible ok = about.Find("push button", "OK");
    ASSERT_TRUE(ok) << Listed(about.Children());
    EXPECT_EQ(ok.Actions().front(), "Press");

    const Accessible main = OpenMainWindow();
    ASSERT_TRUE(main);
    const std::vector<Accessible> children = main.Children();
    ASSERT_EQ(children.size(), kIdleMainWindow.size()) << Listed(children);
    for (std::size_t i = 0; i < children.size(); ++i) {
        SCOPED_TRACE("child " + std::to_string(i) + ": " + children[i].Describe());
        EXPECT_EQ(children[i].Role(), kIdleMainWindow[i].first);
        EXPECT_EQ(children[i].Name(), kIdleMainWindow[i].second);
        if (kIdleMainWindow[i].first == "label") {
            EXPECT_EQ(children[i].Text(), kIdleMainWindow[i].second);
            EXPECT_EQ(children[i].Description(), "");
            if (i != kStart) {
                EXPECT_TRUE(children[i].Actions().empty());
            }
        }
    }
    EXPECT_EQ(children[kStart].Actions(), std::vector<std::string>{"Press"});
    EXPECT_EQ(children[15].Actions().front(), "Press");   // "Schließen"
    EXPECT_FALSE(children[16].Has(ATSPI_STATE_ENABLED));  // "Mehr..." until a class is shown
}

TEST_F(ProgramReadAloud, inspection_by_the_start_fields_action_reads_and_announces_the_values_shown) {
    const Accessible main = OpenMainWindow();
    ASSERT_TRUE(main);
    const std::vector<Accessible> labels = main.Children();
    reader.ForgetHeard();
    ASSERT_TRUE(InspectHelper(labels, Start::ByAction));
    EXPECT_TRUE(reader.HasHeard(kNameChanged, "label", kInspecting)) << reader.HeardText();

    // Each value as shown, text and name alike; the tooltip's text, without markup, as description.
    const xcb_window_t top = helper->Id("top");
    const std::string handle = winops::HandleText(static_cast<winops::Hwnd>(top));
    ASSERT_TRUE(reader.WaitUntil([&] { return labels[kText].Name() == kShownTitle; })) << Listed(labels);
    struct Value {
        ValueAt at;
        std::string shown;
        std::string description;
    };
    // A handle's tooltip gives it in hex too.
    auto handleValue = [](ValueAt at, xcb_window_t window) {
        const std::string shown = winops::HandleText(static_cast<winops::Hwnd>(window));
        return Value{at, shown, shown + " (" + winops::HandleHexText(static_cast<winops::Hwnd>(window)) + ")"};
    };
    const std::string task = winops::TaskText(static_cast<winops::Htask>(helper->Pid()));
    const std::vector<Value> values = {
        handleValue(kHandle, top), handleValue(kParent, display.Parent(top)), {kClass, "Lesetest", "Lesetest"},
        {kTask, task, task},       {kText, kShownTitle, kShownTitle},
    };
    for (const Value& value : values) {
        SCOPED_TRACE("value label at " + std::to_string(value.at));
        EXPECT_EQ(labels[value.at].Role(), "label");
        EXPECT_EQ(labels[value.at].Name(), value.shown);
        EXPECT_EQ(labels[value.at].Text(), value.shown);
        EXPECT_EQ(labels[value.at].Description(), value.description);
    }
    EXPECT_EQ(labels[kText].WordAt(0), "Testfenster");
    EXPECT_EQ(labels[kText].WordAt(13), "b");  // in "<b>"
    for (const ValueAt at : {kModule, kPath}) {
        EXPECT_FALSE(labels[at].Name().empty()) << at;
        EXPECT_EQ(labels[at].Description(), labels[at].Name()) << at;
    }
    // A reader following the window heard the new values.
    EXPECT_TRUE(reader.HasHeard(kNameChanged, "label", kShownTitle)) << reader.HeardText();
    EXPECT_TRUE(reader.HasHeard(kNameChanged, "label", handle)) << reader.HeardText();
    bool insertHeard = false;
    for (const HeardEvent& event : reader.Heard())
        insertHeard |= event.type == "object:text-changed:insert" && event.text == kShownTitle;
    EXPECT_TRUE(insertHeard) << reader.HeardText();

    // The release ends it; the values stay.
    ASSERT_TRUE(EndInspection(labels[kStart]));
    EXPECT_EQ(labels[kClass].Name(), "Lesetest");
    EXPECT_EQ(labels[kText].Name(), kShownTitle);
    EXPECT_EQ(labels[kStart].Actions(), std::vector<std::string>{"Press"});
}

TEST_F(ProgramReadAloud, browser_reads_as_a_dialog_with_its_rows_and_the_selected_row) {
    const Accessible main = OpenMainWindow();
    ASSERT_TRUE(main);
    const std::vector<Accessible> labels = main.Children();
    ASSERT_TRUE(InspectHelper(labels, Start::ByClick));
    ASSERT_TRUE(EndInspection(labels[kStart]));

    const Accessible more = main.Find("push button", "Mehr...");
    ASSERT_TRUE(reader.WaitUntil([&] { return more.Has(ATSPI_STATE_ENABLED); })) << "\"Mehr...\" stayed disabled";
    ASSERT_TRUE(more.Do("Press"));
    const Accessible browser = reader.AwaitWindow(application, "dialog", "Info über alle Tochterfenster");
    ASSERT_TRUE(browser) << "no browser dialog on the bus; the program has:\n" << Listed(application.Children());
    const Accessible tree = browser.Find("tree");
    ASSERT_TRUE(tree) << Listed(browser.Children());
    EXPECT_TRUE(browser.Find("push button", "Schließen"));

    // One row for each line that fensterlot-info prints, with its text; the last one selected.
    const std::vector<std::string> arguments{"tree", std::to_string(helper->Id("top"))};
    ChildProgram info(FENSTERLOT_INFO, arguments, std::getenv("DISPLAY"));
    const auto printed = info.WaitForEnd(std::chrono::seconds(20));
    ASSERT_TRUE(printed && printed->exitCode == 0) << "fensterlot-info tree failed";
    std::vector<std::string> lines;
    std::istringstream text(printed->out);
    for (std::string line; std::getline(text, line);) lines.push_back(line.substr(line.find_first_not_of(' ')));
    ASSERT_EQ(lines.size(), 3u) << printed->out;
    std::vector<Accessible> rows;
    ASSERT_TRUE(reader.WaitUntil([&] { return (rows = tree.Children()).size() == lines.size(); })) << Listed(rows);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(rows[i].Role(), "table cell");  // a tree's item, as Qt names it on AT-SPI
        EXPECT_EQ(rows[i].Name(), lines[i]);
        EXPECT_EQ(rows[i].Has(ATSPI_STATE_SELECTED), i + 1 == rows.size());
    }
    EXPECT_NE(lines[0].find(kShownTitle), std::string::npos) << lines[0];

    // Home selects the first row, and a reader hears it.
    reader.ForgetHeard();
    const xcb_window_t shown = program->AwaitWindow("Info über alle Tochterfenster");
    ASSERT_TRUE(program->TypeKeys(shown, "Home"));
    ASSERT_TRUE(reader.WaitUntil([&] { return rows[0].Has(ATSPI_STATE_SELECTED); })) << "Home selected no first row";
    EXPECT_FALSE(rows.back().Has(ATSPI_STATE_SELECTED));
    EXPECT_TRUE(reader.WaitUntil([&] { return reader.HasHeard("object:state-changed:selected", rows[0].Role(), lines[0]); }))
        << reader.HeardText();

    // "Schließen" closes it.
    ASSERT_TRUE(browser.Find("push button", "Schließen").Do("Press"));
    EXPECT_TRUE(reader.WaitUntil([&] {
        for (const Accessible& window : application.Children())
            if (window.Name() == "Info über alle Tochterfenster") return false;
        return true;
    })) << "the browser stayed on the bus";
}

}  // namespace
