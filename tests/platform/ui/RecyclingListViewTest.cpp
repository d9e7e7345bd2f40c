#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/Text.h"

namespace gh::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Rows of 100 units labelled with their number; counts how many views it asked for.
class Rows : public IRecyclingListViewDataSource {
 public:
  int count = 10;
  int asked = 0;
  std::shared_ptr<Template> row = std::make_shared<Template>("Row", [](Object& root) {
    root.AddComponent<RectTransform>();
    UIFactory::CreateText(root.GetScene(), "Label", &root, "");
  });
  int GetNumberOfCells(RecyclingListView&) override { return count; }
  float GetCellSize(RecyclingListView&, int) override { return 100.f; }
  Object* GetCellView(RecyclingListView& view, int index) override {
    ++asked;
    Object& cell = view.DequeueCell(row);
    cell.GetComponentInChildren<Text>(true)->text = std::to_string(index);
    return &cell;
  }
};

class RecyclingListViewTest : public UiFixture {
 protected:
  void SetUp() override {
    // A 300-unit-high viewport at the centre: screen y from 390 to 690.
    Build([](Scene& s, Object& canvas) {
      Box(s, "List", &canvas, {0.f, 0.f}, {400.f, 300.f}).AddComponent<RecyclingListView>();
    });
    list = Find("List").GetComponent<RecyclingListView>();
  }
  RecyclingListView* list = nullptr;
  Rows rows;
};

TEST_F(RecyclingListViewTest, WithoutADataSourceItShowsNothing) {
  list->ReloadData();
  EXPECT_THAT(list->VisibleRows(), IsEmpty());
  EXPECT_EQ(list->ContentHeight(), 0.f);
  list->SetScrollOffset(500.f);
  EXPECT_EQ(list->ScrollOffset(), 0.f);
}

TEST_F(RecyclingListViewTest, OnlyRowsInSightHaveViewsAndScrolledOutOnesAreReused) {
  list->SetDataSource(&rows);
  list->ReloadData();
  EXPECT_THAT(list->VisibleRows(), ElementsAre(0, 1, 2));
  EXPECT_EQ(list->ContentHeight(), 1000.f);
  EXPECT_EQ(list->CellForRow(1)->GetComponent<RectTransform>()->ScreenRect(),
            (Rect{{760.f, 490.f}, {1160.f, 590.f}}));
  list->SetScrollOffset(250.f);
  EXPECT_THAT(list->VisibleRows(), ElementsAre(2, 3, 4, 5));
  EXPECT_EQ(list->CellForRow(3)->GetComponentInChildren<Text>()->text, "3");
  list->SetScrollOffset(5000.f);  // clamped to the last page
  EXPECT_EQ(list->ScrollOffset(), 700.f);
  EXPECT_THAT(list->VisibleRows(), ElementsAre(7, 8, 9));
  // Never more views than rows in sight at once, whatever was scrolled through.
  EXPECT_LE(scene().FindObjectsOfType<Text>(true).size(), 4u);
  EXPECT_EQ(list->PooledCount() + list->VisibleRows().size(),
            scene().FindObjectsOfType<Text>(true).size());
}

TEST_F(RecyclingListViewTest, DragAndWheelScroll) {
  list->SetDataSource(&rows);
  list->ReloadData();
  Drag({960.f, 450.f}, {960.f, 600.f});  // finger up by 150: later rows come in
  EXPECT_FLOAT_EQ(list->ScrollOffset(), 150.f);
  input().FeedScroll(1.f);  // wheel away from the user: back towards the top
  MouseTo({960.f, 540.f});
  EXPECT_FLOAT_EQ(list->ScrollOffset(), 150.f - list->scrollSensitivity);
}

TEST_F(RecyclingListViewTest, ReloadAsksAgainAndFewerRowsShrinkTheList) {
  list->SetDataSource(&rows);
  list->ReloadData();
  rows.count = 1;
  rows.asked = 0;
  list->ReloadData();
  EXPECT_EQ(rows.asked, 1);
  EXPECT_THAT(list->VisibleRows(), ElementsAre(0));
  rows.count = 0;
  list->ReloadData();
  EXPECT_THAT(list->VisibleRows(), IsEmpty());
}

}  // namespace
}  // namespace gh::test
