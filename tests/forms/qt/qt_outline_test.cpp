// The outline: its flat items and which are shown, and its view driven by keys and the mouse.
#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "forms/outline_items.h"
#include "forms/qt/outline_view.h"
#include "forms/qt/qt_form.h"
#include "forms/qt/qt_toolkit.h"

namespace forms::qt {
namespace {

// Checks an outline in two layers: first the flat item list by itself, then the view that draws it
// and takes keys and mouse clicks. The tree exists only as a depth per item: the deeper items that
// follow an item lie under it. Collapsing an item takes those out of the shown rows, and item
// numbers and row numbers then differ. The view tests change the list through the form's Outline
// and read the outcome from the selection, the shown count and the grabbed pixels.
void Fill(OutlineItems& items, const std::vector<int>& depths) {
    for (std::size_t i = 0; i < depths.size(); ++i) {
        items.Append("item " + std::to_string(i));
        items.SetDepth(static_cast<int>(i), depths[i]);
    }
}

// Lists the item behind each row from the top; depths 1, 2, 3, 2, 1 with everything collapsed give
// 0 and 4.
std::vector<int> Shown(const OutlineItems& items) {
    std::vector<int> shown;
    for (int row = 0; row < items.ShownCount(); ++row) shown.push_back(items.ShownItem(row));
    return shown;
}

// Depths, the items expanded, and the items that must be shown then.
struct ShownCase {
    std::string_view name;
    std::vector<int> depths;
    std::set<int> expanded;
    std::vector<int> shown;
    // Lets a failing case be reported by its name instead of a dump of its bytes.
    friend void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.name; }
};

class OutlineShownTest : public ::testing::TestWithParam<ShownCase> {};

TEST_P(OutlineShownTest, an_item_is_shown_when_nothing_it_lies_under_is_collapsed) {
    const ShownCase& c = GetParam();
    OutlineItems items;
    Fill(items, c.depths);
    // Items outside the set keep the state they were added with, which is collapsed.
    for (const int item : c.expanded) items.SetExpanded(item, true);
    EXPECT_EQ(Shown(items), c.shown);
    for (int item = 0; item < items.Count(); ++item) {
        const auto at = std::find(c.shown.begin(), c.shown.end(), item);
        // RowOf must be the inverse of ShownItem: with 0 and 4 shown, item 4 is in row 1 and item
        // 2 gives -1.
        EXPECT_EQ(items.RowOf(item), at == c.shown.end() ? -1 : static_cast<int>(at - c.shown.begin())) << item;
    }
}

// In inner_collapsed just item 1 is closed: items 2 and 3, at depth 3, lie under it and vanish,
// while item 4, at depth 2, lies under the open item 0 and stays. The names become test names, so
// they may hold only letters, digits and underscores.
const ShownCase kShownCases[] = {
    {"collapsed_as_added", {1, 2, 3, 2, 1}, {}, {0, 4}},
    {"all_expanded", {1, 2, 3, 2, 1}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}},
    {"inner_collapsed", {1, 2, 3, 3, 2, 1}, {0, 2, 3, 4, 5}, {0, 1, 4, 5}},
    {"outer_collapsed_hides_expanded_inner", {1, 2, 3, 1}, {1, 2}, {0, 3}},
    // A collapsed leaf hides nothing; a jump of two levels lies under the item before it.
    {"leaves_and_jumps", {1, 1, 3, 2, 1}, {0}, {0, 1, 4}},
    {"empty", {}, {}, {}},
};

INSTANTIATE_TEST_SUITE_P(Shapes, OutlineShownTest, testing::ValuesIn(kShownCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OutlineItems, keeps_each_text_and_depth_and_moves_a_hidden_selection_to_the_collapsed_item) {
    OutlineItems items;
    const std::vector<std::string> texts{"Classname:A/Caption:(none)/HWND: 1", "", "Größe ✓\x1b[31m"};
    for (const std::string& text : texts) items.Append(text);
    items.SetDepth(0, 1);
    items.SetDepth(1, 2);
    items.SetDepth(2, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(items.Text(i), texts[i]);
        items.SetExpanded(i, true);
    }
    EXPECT_EQ(items.Depth(2), 3);
    // The item above is the nearest earlier one of smaller depth, and -1 at the top level.
    EXPECT_EQ(items.Above(2), 1);
    EXPECT_EQ(items.Above(0), -1);
    // The end is one past the last item of the subtree, here equal to the count.
    EXPECT_EQ(items.SubtreeEnd(1), 3);

    items.Select(2);
    items.SetExpanded(1, false);
    EXPECT_EQ(items.Selected(), 1);
    items.SetExpanded(1, true);
    items.Select(0);
    items.SetExpanded(1, false);  // the selection lies above: it stays
    EXPECT_EQ(items.Selected(), 0);
    // An index outside the three items clears the selection instead of keeping the old one.
    items.Select(7);
    EXPECT_EQ(items.Selected(), -1);
    items.Clear();
    EXPECT_EQ(items.Count(), 0);
    EXPECT_EQ(items.ShownCount(), 0);
}

TEST(OutlineItems, a_chain_of_100000_levels_is_shown_and_hidden_in_one_pass_each) {
    constexpr int kLevels = 100000;
    OutlineItems items;
    for (int i = 0; i < kLevels; ++i) {
        items.Append("level " + std::to_string(i));
        // Each item lies under the one before it. Walking up from every item would take about five
        // billion steps, and a recursion would go 100000 calls deep.
        items.SetDepth(i, i + 1);
        items.SetExpanded(i, true);
    }
    items.Select(kLevels - 1);
    EXPECT_EQ(items.ShownCount(), kLevels);
    EXPECT_EQ(items.RowOf(kLevels - 1), kLevels - 1);
    EXPECT_EQ(items.LargestDepth(), kLevels);
    EXPECT_EQ(items.SmallestDepth(), 1);
    // Closing the root hides the other 99999 items, the selected last one among them, so the
    // selection climbs all the way to 0.
    items.SetExpanded(0, false);
    EXPECT_EQ(items.ShownCount(), 1);
    EXPECT_EQ(items.Selected(), 0);
    EXPECT_EQ(items.Text(kLevels - 1), "level " + std::to_string(kLevels - 1));
}

constexpr std::array<ControlLayout, 1> kListControls{{
    {.name = "list1", .kind = Kind::Outline, .text = "", .left = 0, .top = 0, .width = 4500, .height = 3000},
}};
constexpr FormLayout kListForm{.name = "Form2", .caption = "Liste", .insideWidth = 4500, .insideHeight = 3000,
                               .controls = kListControls};

// Solid pictures, each of its own colour, so that a row's pixels tell which one it shows where.
constexpr QRgb kPlus = 0xFFFF0000, kMinus = 0xFF00FF00, kLeaf = 0xFF0000FF, kOpen = 0xFFFFFF00, kClosed = 0xFF00FFFF;

// The pixel vector must hold width times height entries, here 169.
Picture Solid(QRgb colour) {
    return {.width = 13, .height = 13, .pixels = std::vector<std::uint32_t>(13 * 13, colour)};
}

class OutlineViewTest : public ::testing::Test {
protected:
    QtToolkit toolkit;
    std::unique_ptr<Form> form = toolkit.Load(kListForm);
    // This and view point into form, so form has to be declared, and thereby initialised, before
    // them.
    Outline& list = form->outline("list1");
    // The casts are unchecked: they rely on Load giving a QtForm and on list1 being an
    // OutlineView.
    OutlineView& view = *static_cast<OutlineView*>(static_cast<QtForm&>(*form).ControlWidget("list1"));

    void Add(const std::vector<int>& depths, bool expanded) {
        for (const int depth : depths) {
            // The caption takes the count before the item is added, which is the new item's index;
            // afterwards that index is ListCount() - 1.
            list.AddItem("Classname:Test/Caption:w" + std::to_string(list.ListCount()) + "/HWND: 1");
            list.SetIndent(list.ListCount() - 1, depth);
            list.SetExpanded(list.ListCount() - 1, expanded);
        }
    }
    // A failed ASSERT leaves just this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop as well.
    void Show() {
        form->Show(false);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(static_cast<QtForm&>(*form).Widget()));
        view.setFocus();
        QApplication::processEvents();
    }
    void Key(Qt::Key key) { QTest::keyClick(&view, key); }
    // The middle of a row, counted from the top of the viewport and not from the first item; at a
    // row height of 20, row 3 gives y = 70.
    QPoint RowPoint(int row, int x) const { return {x, row * view.RowHeight() + view.RowHeight() / 2}; }
    // The first column of a row at which the viewport shows `colour`, -1 when it shows none.
    int ColumnOf(const QImage& image, int row, QRgb colour) const {
        const int y = RowPoint(row, 0).y();
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour) return x;
        return -1;
    }
    // In this format each pixel reads back with alpha 0xFF, as the colour constants have it.
    QImage Drawn() const { return view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

TEST_F(OutlineViewTest, rows_are_indented_by_depth_and_show_the_box_and_folder_of_their_state) {
    list.SetPictures({Solid(kPlus), Solid(kMinus), Solid(kLeaf), Solid(kOpen), Solid(kClosed)});
    Add({1, 2, 3, 2, 3}, true);
    list.SetExpanded(3, false);
    ASSERT_NO_FATAL_FAILURE(Show());
    const QImage image = Drawn();
    // Rows: 0 open parent, 1 open parent, 2 leaf, 3 collapsed parent (its leaf 4 hidden).
    const int box0 = ColumnOf(image, 0, kMinus), box1 = ColumnOf(image, 1, kMinus), box3 = ColumnOf(image, 3, kPlus);
    ASSERT_GE(box0, 0);
    // One level's indent is measured from the drawing, so the test depends on no fixed pixel
    // width.
    const int indent = box1 - box0;
    EXPECT_GT(indent, 0);
    EXPECT_EQ(box3, box1);
    EXPECT_GT(ColumnOf(image, 0, kOpen), box0);
    EXPECT_EQ(ColumnOf(image, 1, kOpen) - ColumnOf(image, 0, kOpen), indent);
    // The leaf's picture stands a full level further in although no box is drawn before it.
    EXPECT_EQ(ColumnOf(image, 2, kLeaf) - ColumnOf(image, 1, kOpen), indent);
    EXPECT_EQ(ColumnOf(image, 2, kMinus), -1);  // a leaf has no box
    EXPECT_EQ(ColumnOf(image, 2, kPlus), -1);
    EXPECT_EQ(ColumnOf(image, 3, kClosed), ColumnOf(image, 1, kOpen));
    EXPECT_EQ(ColumnOf(image, 4, kLeaf), -1);  // nothing below the last shown row
}

TEST_F(OutlineViewTest, clicks_on_the_box_and_double_clicks_toggle_and_clicks_select) {
    Add({1, 2, 3, 2}, true);
    ASSERT_NO_FATAL_FAILURE(Show());
    // Column 100 lies right of the box, so the click selects and leaves all four rows shown.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, RowPoint(3, 100));
    EXPECT_EQ(list.ListIndex(), 3);
    EXPECT_EQ(view.Items()->ShownCount(), 4);
    // The box of the first row lies at its left end.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, RowPoint(0, 6));
    EXPECT_FALSE(list.Expanded(0));
    EXPECT_EQ(view.Items()->ShownCount(), 1);
    // Item 3 was selected and is now hidden under item 0, so the selection cannot stay there.
    EXPECT_EQ(list.ListIndex(), 0);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, RowPoint(0, 100));
    EXPECT_TRUE(list.Expanded(0));
    EXPECT_EQ(view.Items()->ShownCount(), 4);
    EXPECT_EQ(view.ItemAt(RowPoint(5, 100)), -1);
}

TEST_F(OutlineViewTest, keys_move_through_a_chain_of_100000_levels_and_collapse_and_expand_it) {
    constexpr int kLevels = 100000;
    std::vector<int> depths(kLevels);
    for (int i = 0; i < kLevels; ++i) depths[i] = i + 1;
    Add(depths, true);
    list.SetListIndex(0);
    ASSERT_NO_FATAL_FAILURE(Show());
    // Whether or not the window manager has made the window active.
    const QRgb highlights[] = {view.palette().color(QPalette::Active, QPalette::Highlight).rgb(),
                               view.palette().color(QPalette::Inactive, QPalette::Highlight).rgb()};

    struct Step {
        Qt::Key key;
        int selected;
        int shown;
    };
    // A page is one row less than fits: a viewport of 200 with rows of 20 gives 9.
    const int page = view.viewport()->height() / view.RowHeight() - 1;
    // With a page of 9, PageUp goes from 99998 to 99989, and Left closes that item, leaving 99990
    // rows. Minus on item 10 leaves 11 rows. Plus brings back 99990 and not 100000, because item
    // 99989 kept its own collapsed state; the first Right at the end opens it again.
    const Step steps[] = {
        {Qt::Key_End, kLevels - 1, kLevels},
        {Qt::Key_Up, kLevels - 2, kLevels},
        {Qt::Key_PageUp, kLevels - 2 - page, kLevels},
        {Qt::Key_Left, kLevels - 2 - page, kLevels - 1 - page},  // collapsed: everything below it hidden
        {Qt::Key_Left, kLevels - 3 - page, kLevels - 1 - page},  // a collapsed item: up to the item above
        {Qt::Key_Home, 0, kLevels - 1 - page},
        {Qt::Key_Down, 1, kLevels - 1 - page},
        {Qt::Key_PageDown, 1 + page, kLevels - 1 - page},
        {Qt::Key_Minus, 1 + page, 2 + page},
        {Qt::Key_Plus, 1 + page, kLevels - 1 - page},
        {Qt::Key_End, kLevels - 2 - page, kLevels - 1 - page},
        {Qt::Key_Right, kLevels - 2 - page, kLevels},
        {Qt::Key_Right, kLevels - 1 - page, kLevels},  // an expanded item: down to its first sub-item
    };
    for (const Step& step : steps) {
        Key(step.key);
        // Each step starts where the last one ended, so a wrong one has to stop the test.
        ASSERT_EQ(list.ListIndex(), step.selected) << "after key " << step.key;
        ASSERT_EQ(view.Items()->ShownCount(), step.shown) << "after key " << step.key;
        // The selected row is in sight however deep it lies: drawn highlighted in the viewport.
        const QImage image = Drawn();
        // The scroll bar counts in rows, so subtracting its value turns a row of the list into a
        // row of the viewport.
        const int row = view.Items()->RowOf(step.selected) - view.verticalScrollBar()->value();
        ASSERT_GE(row, 0) << "after key " << step.key;
        // ColumnOf gives -1 for a colour it does not find, so the larger result is 0 or more when
        // either highlight is drawn.
        EXPECT_GE(std::max(ColumnOf(image, row, highlights[0]), ColumnOf(image, row, highlights[1])), 0)
            << "after key " << step.key;
    }
}

}  // namespace
}  // namespace forms::qt
