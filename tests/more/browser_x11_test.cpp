// The child window browser end to end with Qt on an X server: opened by "Mehr..." on another process's windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "forms/qt/outline_view.h"
#include "forms/qt/qt_form.h"
#include "forms/qt/qt_input_source.h"
#include "forms/qt/qt_toolkit.h"
#include "helper/qt_on_x.h"
#include "helper/served_program.h"
#include "helper/x_keyboard.h"
#include "helper/x_test_support.h"
#include "more/browser.h"
#include "winops/x11/x11_open.h"
#include "wndpeek/main_window.h"

namespace more {
namespace {

using fensterlot::testing::Display;
using fensterlot::testing::Settle;
using fensterlot::testing::WaitUntil;
using Area = fensterlot::testing::ScreenRect;

// One outline line as the user reads it: its text and its depth (1 for the start window).
struct Line {
    std::string text;
    int depth = 0;
    friend bool operator==(const Line&, const Line&) = default;
};
void PrintTo(const Line& line, std::ostream* out) { *out << line.depth << " \"" << line.text << '"'; }

forms::qt::QtForm& QtFormOf(forms::Form& form) { return dynamic_cast<forms::qt::QtForm&>(form); }

// The lines the outline view shows, top to bottom, as far as its items are expanded: an item
// under a collapsed one is not among them.
std::vector<Line> ShownLines(const forms::qt::OutlineView& view) {
    std::vector<Line> lines;
    const forms::OutlineItems& items = *view.Items();
    for (int row = 0; row < items.ShownCount(); ++row) {
        const int item = items.ShownItem(row);
        lines.push_back({std::string(items.Text(item)), items.Depth(item)});
    }
    return lines;
}

class BrowserOnX : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.Ok());
        ASSERT_TRUE(fensterlot::testing::WaitForWindowManager(10));
        ASSERT_TRUE(fensterlot::testing::WaitForCompositor(10));
        ws = winops::x11::OpenX11WindowSystem(&input);
        ASSERT_TRUE(ws);
        window = std::make_unique<wndpeek::MainWindow>(toolkit, *ws);
    }

    // The next test starts on a screen where the main window has gone.
    void TearDown() override {
        const xcb_window_t handle = window && window->form().IsLoaded() ? MainHandle() : XCB_NONE;
        window.reset();
        if (handle != XCB_NONE) {
            EXPECT_TRUE(WaitUntil([&] { return !fensterlot::testing::WindowExists(display.Connection(), handle); }));
        }
        Settle(50);
    }

    // The main window, shown, wholly on the screen and no longer being placed by a window manager.
    void ShowMainWindow() {
        window->form().Show(false);
        ASSERT_TRUE(WaitUntil([this] { return window->form().IsShown() && display.OuterRect(MainHandle()).width > 0; }));
        int stayed = 0;
        Area last;
        ASSERT_TRUE(WaitUntil([&] {
            Settle(50);
            const Area frame = display.OuterRect(display.TopLevel(MainHandle()));
            const forms::Screen& screen = toolkit.screen();
            const bool inCorner = frame.x + frame.width == toolkit.ToPixels(screen.Width()) &&
                                  frame.y + frame.height == toolkit.ToPixels(screen.Height());
            const bool same = frame.x == last.x && frame.y == last.y;
            last = frame;
            if (inCorner && same) return ++stayed == 5;
            stayed = 0;
            if (!inCorner)
                window->form().Move(screen.Width() - window->form().Width(), screen.Height() - window->form().Height());
            return false;
        })) << "main window frame at " << last.x << "," << last.y;
    }

    // The helper's windows with their top-level at the size asked for. A window manager that has
    // only just started may frame it at a size of its own (1x1 has been seen under load): the size
    // is asked for again until the window has it.
    std::unique_ptr<fensterlot::testing::TestWindows> MakeWindows(std::vector<std::string> arguments) {
        arguments.insert(arguments.end(), {"--children", "3", "--grandchildren", "2", "--geometry",
                                           std::to_string(kWidth) + "x" + std::to_string(kHeight) + "+80+500"});
        auto helper = std::make_unique<fensterlot::testing::TestWindows>(arguments);
        const xcb_window_t top = helper->Id("top");
        int asked = 0;
        const bool sized = WaitUntil([&] {
            const Area area = display.OuterRect(top);
            if (area.width == kWidth && area.height == kHeight) return true;
            if (++asked % 25 == 0) display.Resize(top, kWidth, kHeight);
            return false;
        });
        EXPECT_TRUE(sized) << "the helper's window is " << display.OuterRect(top).width << "x"
                           << display.OuterRect(top).height;
        return helper;
    }
    static constexpr int kWidth = 420, kHeight = 240;

    // The centre of a control on the screen, from where its widget lies in the form's inside area.
    static std::pair<int, int> CentreOf(const Display& display, forms::Form& form, const char* control) {
        const QWidget* widget = QtFormOf(form).ControlWidget(control);
        if (widget == nullptr) return {-1, -1};
        const Area inside = display.OuterRect(static_cast<xcb_window_t>(form.WindowHandle()));
        const QPoint centre = widget->geometry().center();
        return {inside.x + centre.x(), inside.y + centre.y()};
    }

    // A release over the start field, the pointer taken over each of `path` in turn (each until the
    // main window shows it), `fromLeft` pixels inside its left edge, and a release that ends
    // inspection over the last one.
    void Inspect(const std::vector<xcb_window_t>& path, int fromLeft = 2) {
        const auto [startX, startY] = CentreOf(display, window->form(), "Label7");
        display.ClickAt(startX, startY);
        ASSERT_TRUE(WaitUntil([this] { return window->IsTracking(); }))
            << "the click at " << startX << "," << startY << " did not start inspection mode";
        for (const xcb_window_t target : path) {
            // Just inside the window's left edge, in the gap left of the first child by default; again
            // should a window manager still be moving the window.
            Area area{-1, -1, 0, 0};
            ASSERT_TRUE(WaitUntil([&] {
                const Area now = display.OuterRect(target);
                if (now.x != area.x || now.y != area.y) {
                    area = now;
                    display.MovePointer(area.x + fromLeft, area.y + area.height / 2);
                }
                return Text("Label4") == HandleTextOf(target);
            })) << "over " << target << " at " << area.x + fromLeft << "," << area.y + area.height / 2
                << " Label4 shows \"" << Text("Label4") << "\", Label8 \"" << Text("Label8") << '"';
        }
        display.Click();
        ASSERT_TRUE(WaitUntil([this] { return !window->IsTracking(); })) << "the release did not end inspection";
    }

    // Presses the real "Mehr..." button and runs `whileOpen` inside the browser's modal show, once the
    // browser is on the screen; returns when the modal show has returned. `whileOpen` is to close the
    // browser; should it leave it open (a failed check), the browser is unloaded for it.
    void WithBrowser(const std::function<void(Browser&)>& whileOpen) {
        bool ran = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (ran || !window->Form2.IsLoaded() || !window->Form2().form().IsShown()) return;
            ran = true;
            poll.stop();
            whileOpen(window->Form2());
            if (window->Form2.IsLoaded()) {
                ADD_FAILURE() << "the browser was still open; unloaded by the test";
                window->Form2().form().Unload();
            }
        });
        poll.start();
        ASSERT_TRUE(window->form().button("Command2").Enabled());
        const auto [x, y] = CentreOf(display, window->form(), "Command2");
        display.ClickAt(x, y);
        ASSERT_TRUE(WaitUntil([&] { return ran && !window->Form2.IsLoaded(); }, 30))
            << (ran ? "the browser stayed loaded" : "the click on \"Mehr...\" showed no browser");
    }

    // The browser's frame, once it has stayed in one place for a while.
    Area SettledFrame(Browser& browser) {
        const auto handle = static_cast<xcb_window_t>(browser.form().WindowHandle());
        Area frame{-1, -1, 0, 0};
        int stayed = 0;
        WaitUntil([&] {
            Settle(30);
            const Area now = display.OuterRect(display.TopLevel(handle));
            stayed = now.width > 0 && now.x == frame.x && now.y == frame.y ? stayed + 1 : 0;
            frame = now;
            return stayed == 5;
        });
        return frame;
    }

    // The lines a browser is to show for `start`: the window and its descendants, depth-first, each
    // window's children top of the stacking order first; each named as the helper made it.
    std::vector<Line> ExpectedLines(const fensterlot::testing::TestWindows& helper, const std::string& title,
                                    xcb_window_t start) {
        std::map<xcb_window_t, std::string> names;
        for (const auto& [name, id] : helper.Windows()) names[id] = name;
        std::vector<Line> lines;
        const std::function<void(xcb_window_t, int)> walk = [&](xcb_window_t at, int depth) {
            const std::string name = names.count(at) ? names[at] : "?";
            const std::string className = name == "top"                          ? "FensterlotTest"
                                          : name.find('.') != std::string::npos ? "FensterlotGrandchild"
                                                                                 : "FensterlotChild";
            const std::string caption = name == "top" ? title : name;
            lines.push_back({"Classname:" + className + "/Caption:" + caption + "/HWND:" + HandleTextOf(at), depth});
            for (const xcb_window_t child : display.ChildrenTopFirst(at)) walk(child, depth + 1);
        };
        walk(start, 1);
        return lines;
    }

    // X ids are positive: one blank before the digits.
    static std::string HandleTextOf(xcb_window_t id) { return " " + std::to_string(id); }

    std::map<std::string, std::string> MainLabels() {
        std::map<std::string, std::string> texts;
        for (int i = 1; i <= 15; ++i) {
            const std::string name = "Label" + std::to_string(i);
            texts[name] = Text(name.c_str());
        }
        return texts;
    }

    xcb_window_t MainHandle() { return static_cast<xcb_window_t>(window->form().WindowHandle()); }
    std::string Text(const char* label) { return window->form().label(label).Text(); }

    Display display;
    forms::qt::QtToolkit toolkit{nullptr, fensterlot::testing::RoundTripOnQtConnection};
    forms::qt::QtInputSource input{toolkit};
    std::unique_ptr<winops::WindowSystem> ws;
    std::unique_ptr<wndpeek::MainWindow> window;
};

// What the browser shows of itself and its outline while it is open.
struct BrowserView {
    Area frame;
    std::string title;
    std::vector<Line> shown;       // as the view draws them, expanded items' children included
    std::vector<Line> items;       // list1's items by index
    bool allExpanded = true;       // every item of list1 expanded
    int selected = -2;
    int currentRow = -2;           // the item the view marks as current, by index
    bool hiddenControlsHidden = false;
    bool defaultPointer = false;
    xcb_window_t handle = XCB_NONE;
};

TEST_F(BrowserOnX, mehr_lists_the_inspected_window_and_its_descendants_top_first_and_closes_back_to_the_main_window) {
    const std::string title = "Testfenster <b>fett</b>/HWND: Schließen";
    const auto windows = MakeWindows({"--title", title});
    const fensterlot::testing::TestWindows& helper = *windows;
    const xcb_window_t top = helper.Id("top");
    // Stacking order no longer the order of making: child1 on top, then child2, then child0.
    display.Raise(helper.Id("child1"));
    display.Raise(helper.Id("child0.0"));
    ASSERT_EQ(display.ChildrenTopFirst(top),
              (std::vector<xcb_window_t>{helper.Id("child1"), helper.Id("child2"), helper.Id("child0")}));
    ASSERT_NO_FATAL_FAILURE(ShowMainWindow());

    ASSERT_NO_FATAL_FAILURE(Inspect({top}));
    const std::map<std::string, std::string> labelsBefore = MainLabels();
    ASSERT_EQ(Text("Label4"), HandleTextOf(top));
    const std::vector<Line> expected = ExpectedLines(helper, title, top);
    ASSERT_EQ(expected.size(), 10u);

    // Everything is read inside the modal show and checked once it has returned.
    const auto look = [&](BrowserView* view) {
        return [&, view](Browser& browser) {
            forms::Form& form = browser.form();
            view->handle = static_cast<xcb_window_t>(form.WindowHandle());
            view->frame = SettledFrame(browser);
            view->title = display.NetWmName(view->handle);
            const auto* outline = dynamic_cast<const forms::qt::OutlineView*>(QtFormOf(form).ControlWidget("list1"));
            if (outline != nullptr) view->shown = ShownLines(*outline);
            forms::Outline& list1 = form.outline("list1");
            for (int i = 0; i < list1.ListCount(); ++i) {
                view->items.push_back({list1.List(i), list1.Indent(i)});
                view->allExpanded = view->allExpanded && list1.Expanded(i);
            }
            view->selected = list1.ListIndex();
            if (outline != nullptr) view->currentRow = outline->Items()->RowOf(list1.ListIndex());
            view->hiddenControlsHidden = !QtFormOf(form).ControlWidget("Text1")->isVisible() &&
                                        !QtFormOf(form).ControlWidget("Command1")->isVisible();
            view->defaultPointer = QGuiApplication::overrideCursor() == nullptr &&
                                  toolkit.screen().MousePointer() == forms::Pointer::Default;

            // The main window takes no input meanwhile: its "Schließen" does nothing. The browser's
            // own "Schließen", clicked after it, is handled after that click.
            const auto [mainCloseX, mainCloseY] = CentreOf(display, window->form(), "Command1");
            display.ClickAt(mainCloseX, mainCloseY);
            const auto [closeX, closeY] = CentreOf(display, form, "Command2");
            display.ClickAt(closeX, closeY);
            EXPECT_TRUE(WaitUntil([&] { return !window->Form2.IsLoaded(); })) << "Schließen did not close the browser";
        };
    };

    BrowserView first;
    ASSERT_NO_FATAL_FAILURE(WithBrowser(look(&first)));
    EXPECT_EQ(first.frame.x, 0);
    EXPECT_EQ(first.frame.y, 0);
    EXPECT_EQ(first.title, "Info über alle Tochterfenster");
    ASSERT_FALSE(first.items.empty());
    EXPECT_TRUE(first.items.front().text.ends_with("/HWND:" + labelsBefore.at("Label4")));
    EXPECT_EQ(first.items, expected);
    EXPECT_EQ(first.shown, expected);
    EXPECT_TRUE(first.allExpanded);
    EXPECT_EQ(first.selected, static_cast<int>(expected.size()) - 1);
    EXPECT_EQ(first.currentRow, static_cast<int>(expected.size()) - 1);
    EXPECT_TRUE(first.hiddenControlsHidden);
    EXPECT_TRUE(first.defaultPointer);

    // Back at the main window: still there, its labels as they were, the browser's window gone.
    ASSERT_TRUE(window->form().IsLoaded()) << "the click on the main window's Schließen reached it";
    EXPECT_TRUE(window->form().IsShown());
    EXPECT_EQ(MainLabels(), labelsBefore);
    EXPECT_TRUE(WaitUntil([&] { return !fensterlot::testing::WindowExists(display.Connection(), first.handle); }));

    // It works as before: another inspection, across a child and back to the top-level window, and
    // a browser loaded afresh with the same list.
    ASSERT_NO_FATAL_FAILURE(Inspect({helper.Id("child2"), top}));
    EXPECT_EQ(MainLabels(), labelsBefore);
    BrowserView second;
    ASSERT_NO_FATAL_FAILURE(WithBrowser(look(&second)));
    EXPECT_NE(second.handle, first.handle);
    EXPECT_EQ(second.items, expected);
    EXPECT_EQ(second.shown, expected);
    EXPECT_EQ(second.frame.x, 0);
    EXPECT_EQ(second.frame.y, 0);
    EXPECT_TRUE(window->form().IsLoaded());

    // A third opening after a restack follows the tree as it is now, not as it was.
    display.Raise(helper.Id("child0"));
    const std::vector<Line> restacked = ExpectedLines(helper, title, top);
    ASSERT_NE(restacked, expected);
    BrowserView third;
    ASSERT_NO_FATAL_FAILURE(WithBrowser(look(&third)));
    EXPECT_EQ(third.items, restacked);
    EXPECT_EQ(third.shown, restacked);
}

TEST_F(BrowserOnX, mehr_on_a_child_lists_that_child_and_its_children_only) {
    const auto windows = MakeWindows({});
    const fensterlot::testing::TestWindows& helper = *windows;
    display.Raise(helper.Id("child1.0"));
    const xcb_window_t child = helper.Id("child1");
    ASSERT_NO_FATAL_FAILURE(ShowMainWindow());
    ASSERT_NO_FATAL_FAILURE(Inspect({child}));
    ASSERT_EQ(Text("Label6"), HandleTextOf(helper.Id("top")));

    std::vector<Line> items;
    ASSERT_NO_FATAL_FAILURE(WithBrowser([&](Browser& browser) {
        forms::Outline& list1 = browser.form().outline("list1");
        for (int i = 0; i < list1.ListCount(); ++i) items.push_back({list1.List(i), list1.Indent(i)});
        SettledFrame(browser);  // a window manager may still be moving it
        const auto [x, y] = CentreOf(display, browser.form(), "Command2");
        display.ClickAt(x, y);
        EXPECT_TRUE(WaitUntil([&] { return !window->Form2.IsLoaded(); }));
    }));
    const std::vector<Line> expected{
        {"Classname:FensterlotChild/Caption:child1/HWND:" + HandleTextOf(child), 1},
        {"Classname:FensterlotGrandchild/Caption:child1.0/HWND:" + HandleTextOf(helper.Id("child1.0")), 2},
        {"Classname:FensterlotGrandchild/Caption:child1.1/HWND:" + HandleTextOf(helper.Id("child1.1")), 2},
    };
    EXPECT_EQ(items, expected);
}

TEST_F(BrowserOnX, mehr_on_a_chain_of_30000_nested_windows_shows_every_level) {
    constexpr int kChain = 30000;
    const auto windows = MakeWindows({"--deep", std::to_string(kChain)});
    const fensterlot::testing::TestWindows& helper = *windows;
    const xcb_window_t top = helper.Id("top");
    const xcb_window_t deepest = helper.Id("deep" + std::to_string(kChain - 1));
    ASSERT_NO_FATAL_FAILURE(ShowMainWindow());
    // The chain covers the top-level but for its outermost column.
    ASSERT_NO_FATAL_FAILURE(Inspect({top}, 0));

    std::vector<int> depths;
    std::string deepestLine;
    int shown = 0, selectedRow = -1, scrolledTo = -1;
    ASSERT_NO_FATAL_FAILURE(WithBrowser([&](Browser& browser) {
        forms::Outline& list1 = browser.form().outline("list1");
        for (int i = 0; i < list1.ListCount(); ++i) {
            if (list1.Indent(i) == kChain + 1) deepestLine = list1.List(i);
            depths.push_back(list1.Indent(i));
        }
        auto& view = *dynamic_cast<forms::qt::OutlineView*>(QtFormOf(browser.form()).ControlWidget("list1"));
        shown = view.Items()->ShownCount();
        // To the deepest line and back, drawn each time.
        QTest::keyClick(&view, Qt::Key_End);
        view.viewport()->grab();
        selectedRow = view.Items()->RowOf(list1.ListIndex());
        scrolledTo = view.verticalScrollBar()->value();
        QTest::keyClick(&view, Qt::Key_Home);
        view.viewport()->grab();
        SettledFrame(browser);
        const auto [x, y] = CentreOf(display, browser.form(), "Command2");
        display.ClickAt(x, y);
        EXPECT_TRUE(WaitUntil([&] { return !window->Form2.IsLoaded(); }));
    }));
    // The top-level, its three children with two grandchildren each, and the chain below it.
    ASSERT_EQ(depths.size(), 1u + 3 + 6 + kChain);
    EXPECT_EQ(shown, static_cast<int>(depths.size()));
    EXPECT_EQ(depths.front(), 1);
    EXPECT_EQ(*std::max_element(depths.begin(), depths.end()), kChain + 1);
    for (std::size_t i = 1; i < depths.size(); ++i) ASSERT_LE(depths[i], depths[i - 1] + 1) << i;
    EXPECT_TRUE(deepestLine.ends_with("/HWND:" + HandleTextOf(deepest))) << deepestLine;
    EXPECT_EQ(selectedRow, static_cast<int>(depths.size()) - 1);
    EXPECT_GT(scrolledTo, 0);
}

TEST_F(BrowserOnX, ctrl_c_copies_the_selected_line_with_its_sub_items_as_fensterlot_info_writes_the_tree) {
    const std::string title = "Testfenster <b>fett</b>\tSchließen";
    const auto windows = MakeWindows({"--title", title});
    const fensterlot::testing::TestWindows& helper = *windows;
    const xcb_window_t top = helper.Id("top");
    ASSERT_NO_FATAL_FAILURE(ShowMainWindow());
    ASSERT_NO_FATAL_FAILURE(Inspect({top}));

    // Each selected window in turn: the copy as another client pastes it, and fensterlot-info's tree of it.
    struct Copy {
        std::string pasted, printed;
        int pasteExit = -1, printExit = -1;
    };
    std::vector<Copy> copies;
    const std::vector<xcb_window_t> selected{helper.Id("child1"), top, helper.Id("child0.1")};
    ASSERT_NO_FATAL_FAILURE(WithBrowser([&](Browser& browser) {
        SettledFrame(browser);  // a window manager may still be moving it
        forms::Outline& list1 = browser.form().outline("list1");
        QClipboard* clipboard = QGuiApplication::clipboard();
        for (const xcb_window_t window : selected) {
            int index = -1;
            for (int i = 0; i < list1.ListCount(); ++i)
                if (list1.List(i).ends_with("/HWND:" + HandleTextOf(window))) index = i;
            list1.SetListIndex(index);
            clipboard->clear();
            EXPECT_TRUE(fensterlot::testing::PressChord(display.Connection(),
                                                        {fensterlot::testing::kControlL, fensterlot::testing::kLetterC}));
            EXPECT_TRUE(WaitUntil([&] { return clipboard->ownsClipboard(); })) << "Ctrl+C took no clipboard";
            const auto pasted = fensterlot::testing::RunWhileServing(FENSTERLOT_SELECTION, {});
            const auto printed = fensterlot::testing::RunWhileServing(FENSTERLOT_INFO, {"tree", std::to_string(window)});
            Copy copy;
            if (pasted) copy = {pasted->out, "", pasted->exitCode, -1};
            if (printed) {
                copy.printed = printed->out;
                copy.printExit = printed->exitCode;
            }
            copies.push_back(copy);
        }
        const auto [x, y] = CentreOf(display, browser.form(), "Command2");
        display.ClickAt(x, y);
        EXPECT_TRUE(WaitUntil([&] { return !window->Form2.IsLoaded(); }));
    }));
    ASSERT_EQ(copies.size(), selected.size());
    for (std::size_t i = 0; i < copies.size(); ++i) {
        EXPECT_EQ(copies[i].pasteExit, 0) << i;
        EXPECT_EQ(copies[i].printExit, 0) << i;
        EXPECT_EQ(copies[i].pasted, copies[i].printed) << i;
    }
    // child1 with its two children, the whole tree, a leaf.
    const auto lines = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };
    EXPECT_EQ(lines(copies[0].pasted), 3);
    EXPECT_EQ(lines(copies[1].pasted), 10);
    EXPECT_EQ(lines(copies[2].pasted), 1);
    EXPECT_NE(copies[1].pasted.find("Testfenster <b>fett</b>\\tSchließen"), std::string::npos) << copies[1].pasted;
}

}  // namespace
}  // namespace more

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
