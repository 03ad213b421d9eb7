// The outline's item model: the tree read from item depths, checked by Qt's model tester, and its view.
#include <QAbstractItemModelTester>
#include <QTreeView>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "forms/qt/outline_model.h"
#include "forms/qt/qt_form.h"
#include "forms/qt/qt_toolkit.h"

namespace forms::qt {
namespace {

// Item depths and, for each item, the parent the tree must give it (-1 for top level).
struct Shape {
    std::vector<int> depths;
    std::vector<int> parents;
};

class OutlineModelTest : public ::testing::Test {
protected:
    OutlineModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};

    void Fill(const std::vector<int>& depths) {
        for (std::size_t i = 0; i < depths.size(); ++i) {
            model.Append("item " + std::to_string(i));
            model.SetDepth(static_cast<int>(i), depths[i]);
        }
    }
};

TEST_F(OutlineModelTest, parent_is_nearest_earlier_item_with_smaller_depth) {
    const std::array<Shape, 3> shapes{{
        {{0, 1, 2, 2, 1, 0, 1}, {-1, 0, 1, 1, 0, -1, 5}},
        {{0, 2, 1, 3, 0}, {-1, 0, 0, 2, -1}},  // a jump of two levels hangs under the nearest shallower item
        {{1, 0, 1}, {-1, -1, 1}},              // an item deeper than anything before it is top level
    }};
    for (const Shape& shape : shapes) {
        model.Clear();
        Fill(shape.depths);
        ASSERT_EQ(model.ItemCount(), static_cast<int>(shape.depths.size()));
        for (int i = 0; i < model.ItemCount(); ++i) {
            const QModelIndex at = model.IndexOf(i);
            EXPECT_EQ(OutlineModel::ItemOf(model.parent(at)), shape.parents[i]) << "item " << i;
            EXPECT_EQ(model.index(at.row(), 0, model.parent(at)), at) << "item " << i;
            EXPECT_EQ(model.data(at).toString().toStdString(), "item " + std::to_string(i));
        }
    }
}

TEST_F(OutlineModelTest, depth_changes_move_items_between_parents) {
    Fill({0, 1, 1});
    EXPECT_EQ(model.rowCount(model.IndexOf(0)), 2);
    model.SetDepth(2, 2);
    EXPECT_EQ(model.rowCount(model.IndexOf(0)), 1);
    EXPECT_EQ(OutlineModel::ItemOf(model.parent(model.IndexOf(2))), 1);
    model.SetDepth(1, 0);
    EXPECT_EQ(model.rowCount({}), 2);
    EXPECT_FALSE(model.HasChildren(0));
    EXPECT_TRUE(model.HasChildren(1));
}

constexpr std::array<ControlLayout, 1> kListControls{{
    {.name = "list1", .kind = Kind::Outline, .text = "", .left = 0, .top = 0, .width = 3000, .height = 3000},
}};
constexpr FormLayout kListForm{.name = "Form2", .caption = "Liste", .insideWidth = 3000, .insideHeight = 3000,
                               .controls = kListControls};

TEST(QtOutline, expansion_and_selection_follow_the_view_both_ways) {
    QtToolkit toolkit;
    auto loaded = toolkit.Load(kListForm);
    auto& form = static_cast<QtForm&>(*loaded);
    Outline& list = form.outline("list1");
    auto* view = static_cast<QTreeView*>(form.ControlWidget("list1"));
    const std::vector<int> depths{0, 1, 2, 1};
    for (std::size_t i = 0; i < depths.size(); ++i) {
        list.AddItem("w" + std::to_string(i));
        list.SetIndent(static_cast<int>(i), depths[i]);
    }
    for (int i = 0; i < list.ListCount(); ++i) list.SetExpanded(i, true);
    auto* model = static_cast<OutlineModel*>(view->model());
    EXPECT_TRUE(view->isExpanded(model->IndexOf(0)));
    EXPECT_TRUE(view->isExpanded(model->IndexOf(1)));
    EXPECT_TRUE(list.Expanded(3));  // a leaf keeps the state it was given

    view->collapse(model->IndexOf(1));
    EXPECT_FALSE(list.Expanded(1));
    EXPECT_TRUE(list.Expanded(0));

    EXPECT_EQ(list.ListIndex(), -1);
    list.SetListIndex(2);
    EXPECT_EQ(view->currentIndex(), model->IndexOf(2));
    view->setCurrentIndex(model->IndexOf(3));
    EXPECT_EQ(list.ListIndex(), 3);

    // A later change of depth rebuilds the tree; the items keep their expansion in the view.
    list.SetIndent(3, 2);
    EXPECT_TRUE(view->isExpanded(model->IndexOf(0)));
    EXPECT_EQ(list.ListIndex(), 3);

    list.SetExpanded(9, true);  // outside the list: nothing happens
    EXPECT_EQ(list.ListCount(), 4);
    list.Clear();
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_EQ(list.ListIndex(), -1);
}

}  // namespace
}  // namespace forms::qt
