// The outline on its owner-drawn list box: the items as the list shows them, and a deep chain.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "more/form2_layout.h"
#include "win32_form_fixture.h"
#include "win32_screen_pixels.h"

namespace forms::win32 {
namespace {

class Win32OutlineTest : public ::testing::Test {
protected:
    Win32Toolkit toolkit;
    std::unique_ptr<Form> form = toolkit.Load(more::Form2Layout());
    Outline& list = form->outline("list1");
    HWND box = static_cast<Win32Form&>(*form).ControlWindow("list1");

    int Rows() {
        form->Refresh();
        return static_cast<int>(SendMessageW(box, LB_GETCOUNT, 0, 0));
    }
    int SelectedRow() {
        form->Refresh();
        return static_cast<int>(SendMessageW(box, LB_GETCURSEL, 0, 0));
    }
};

// a, b under a, c under b, d under a: the rows the list shows for each expanded state.
TEST_F(Win32OutlineTest, rows_are_the_items_not_under_a_collapsed_one) {
    for (const char* text : {"a", "b", "c", "d"}) list.AddItem(text);
    const int depths[] = {0, 1, 2, 1};
    for (int i = 0; i < 4; ++i) list.SetIndent(i, depths[i]);
    struct Case {
        bool a, b;
        int rows;
    };
    for (const Case c : {Case{false, false, 1}, Case{true, false, 3}, Case{true, true, 4}, Case{false, true, 1}}) {
        list.SetExpanded(0, c.a);
        list.SetExpanded(1, c.b);
        EXPECT_EQ(Rows(), c.rows) << c.a << c.b;
        EXPECT_EQ(list.Expanded(0), c.a);
        EXPECT_EQ(list.Expanded(1), c.b);
    }
    EXPECT_EQ(list.ListCount(), 4);
    EXPECT_EQ(list.List(2), "c");
    EXPECT_EQ(list.Indent(2), 2);
    list.Clear();
    EXPECT_EQ(Rows(), 0);
    EXPECT_EQ(list.ListIndex(), -1);
}

TEST_F(Win32OutlineTest, selection_is_on_its_row_and_moves_up_when_hidden) {
    for (const char* text : {"a", "b", "c", "d"}) list.AddItem(text);
    list.SetIndent(1, 1);
    list.SetIndent(2, 2);
    list.SetExpanded(0, true);
    list.SetExpanded(1, true);
    list.SetListIndex(2);
    EXPECT_EQ(SelectedRow(), 2);
    list.SetExpanded(1, false);
    EXPECT_EQ(list.ListIndex(), 1);
    EXPECT_EQ(SelectedRow(), 1);
    list.SetListIndex(3);  // d, at depth 0, on the row after a's two shown rows
    EXPECT_EQ(SelectedRow(), 2);
    list.SetListIndex(-1);
    EXPECT_EQ(SelectedRow(), -1);
}

TEST_F(Win32OutlineTest, a_chain_one_hundred_thousand_deep_is_a_valid_tree) {
    constexpr int kDepth = 100000;
    for (int i = 0; i < kDepth; ++i) {
        list.AddItem("Fenster " + std::to_string(i));
        list.SetIndent(i, i);
        list.SetExpanded(i, true);
    }
    list.SetListIndex(kDepth - 1);
    form->Show(false);
    EXPECT_EQ(Rows(), kDepth);
    EXPECT_EQ(SelectedRow(), kDepth - 1);
    EXPECT_EQ(list.Indent(kDepth - 1), kDepth - 1);
    EXPECT_EQ(list.List(kDepth - 1), "Fenster 99999");
    list.SetExpanded(kDepth / 2, false);
    EXPECT_EQ(Rows(), kDepth / 2 + 1);
    EXPECT_EQ(list.ListIndex(), kDepth / 2);
    list.SetExpanded(0, false);
    EXPECT_EQ(Rows(), 1);
}

// The keys and clicks the list takes itself: Right and + expand, Left and - collapse or go up,
// a click on a row selects its item and a click on the box toggles it.
TEST_F(Win32OutlineTest, keys_and_clicks_select_and_expand) {
    for (const char* text : {"a", "b", "c"}) list.AddItem(text);
    list.SetIndent(1, 1);
    list.SetIndent(2, 1);
    list.SetListIndex(0);
    form->Show(false);
    struct Case {
        WPARAM key;
        bool expanded;
        int selected;
    };
    const Case keys[] = {{VK_RIGHT, true, 0}, {VK_RIGHT, true, 1}, {VK_LEFT, true, 0},
                         {VK_SUBTRACT, false, 0}, {VK_ADD, true, 0}, {VK_LEFT, false, 0}};
    for (const Case& c : keys) {
        SendMessageW(box, WM_KEYDOWN, c.key, 0);
        EXPECT_EQ(list.Expanded(0), c.expanded) << c.key;
        EXPECT_EQ(list.ListIndex(), c.selected) << c.key;
        EXPECT_EQ(SelectedRow(), c.selected) << c.key;
    }
    RECT row{};
    SendMessageW(box, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
    const int middle = (row.top + row.bottom) / 2;
    SendMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2 + 6, middle));  // on a's box
    SendMessageW(box, WM_LBUTTONUP, 0, MAKELPARAM(2 + 6, middle));
    EXPECT_TRUE(list.Expanded(0));
    EXPECT_EQ(Rows(), 3);
    SendMessageW(box, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&row));
    SendMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(80, (row.top + row.bottom) / 2));  // on c's text
    SendMessageW(box, WM_LBUTTONUP, 0, MAKELPARAM(80, (row.top + row.bottom) / 2));
    EXPECT_EQ(list.ListIndex(), 2);
    EXPECT_TRUE(list.Expanded(0));
}

// The rows are drawn from the items: the box, then the folder, at the item's depth.
TEST_F(Win32OutlineTest, rows_show_the_pictures_at_their_depths) {
    const auto solid = [](std::uint32_t argb) { return Picture{13, 13, std::vector<std::uint32_t>(169, argb)}; };
    list.SetPictures({solid(0xFFFF0000), solid(0xFF00FF00), solid(0xFF0000FF), solid(0xFFFFFF00), solid(0xFF00FFFF)});
    for (const char* text : {"oben", "unten"}) list.AddItem(text);
    list.SetIndent(1, 1);
    form->Move(300, 300);
    ASSERT_TRUE(testing::ShowInFront(toolkit, static_cast<Win32Form&>(*form)));
    struct Case {
        bool expanded;
        std::vector<std::uint32_t> row0, row1;  // box and folder of each row, 0x00RRGGBB
    };
    const std::uint32_t window = [] {
        const COLORREF c = GetSysColor(COLOR_WINDOW);
        return static_cast<std::uint32_t>((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
    }();
    for (const Case& c : {Case{false, {0xFF0000, 0x00FFFF}, {window, window}},
                          Case{true, {0x00FF00, 0xFFFF00}, {window, 0x0000FF}}}) {
        list.SetExpanded(0, c.expanded);
        form->Refresh();
        // Wine puts what was painted on the screen that BitBlt reads a moment later.
        std::vector<std::uint32_t> got[2];
        const auto shown = [&] {
            for (int row = 0; row < 2; ++row) {
                RECT rect{};
                SendMessageW(box, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
                POINT origin{rect.left, rect.top + (rect.bottom - rect.top) / 2};
                ClientToScreen(box, &origin);
                const auto pixels = fensterlot::testing::Win32ScreenPixels::Grab(origin.x, origin.y, 60, 1);
                const int indent = 2 + row * 16;
                got[row] = {pixels.At(origin.x + indent + 6, origin.y), pixels.At(origin.x + indent + 16 + 6, origin.y)};
            }
            return got[0] == c.row0 && got[1] == c.row1;
        };
        testing::PumpUntil(toolkit, shown, 5000);
        EXPECT_EQ(got[0], c.row0) << "expanded " << c.expanded;
        EXPECT_EQ(got[1], c.row1) << "expanded " << c.expanded;
    }
}

}  // namespace
}  // namespace forms::win32
