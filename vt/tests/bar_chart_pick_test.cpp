// Picking the bars of a flat bar chart drawn by the stub painter: the
// first click selects the series, a second click on the same bar its
// point.
#include <gtest/gtest.h>

#include <string>

#include "vt/base/status.h"
#include "vt/chart/chart.h"
#include "vt/chart/chart_legend.h"
#include "vt/chart/select_manager.h"
#include "vt/chart/selection_classes.h"
#include "vt/plot/series.h"
#include "vt/tests/grid_fixture.h"

namespace vt_test {
namespace {

class BarChartPickTest : public GridSheetTest {
 protected:
  void SetUp() override {
    GridSheetTest::SetUp();
    enter(1, 2, "Sales");
    const char *months[] = {"Jan", "Feb", "Mar", "Apr"};
    for (int r = 0; r < 4; r++) {
      enter(2 + r, 1, months[r]);
      enter(2 + r, 2, std::to_string(10 * (r + 1)));
    }
    grid.Adopt(vt_new<VtDataGrid>());
    grid->SetSourceRange({1, 5, 1, 2, 0}, doc_);
    chart.Adopt(vt_new<VtChart>());
    ASSERT_EQ(chart->AttachDataGrid(grid.Get()), VT_OK);
    chart->SetExtent(VtPoint2i(641, 481));
    chart->GetLegend()->SetShown(0);
    chart->SetLayoutEditing(0);
    chart->ClearSelections();
  }
  void TearDown() override {
    chart.Reset();
    grid.Reset();
    GridSheetTest::TearDown();
  }

  // The first point along the row whose pick is a series; (-1, -1)
  // when none is.
  VtPoint2i find_series_at_row(int y) {
    for (int x = 0; x < 640; x += 8) {
      ChartItemId id;
      if (chart->GetItemAt(VtPoint2i(x, y), &id) == VT_OK && id.kind == VT_ITEM_SERIES)
        return VtPoint2i(x, y);
    }
    return VtPoint2i(-1, -1);
  }

  VtRef<VtDataGrid> grid;
  VtRef<VtChart> chart;
};

TEST_F(BarChartPickTest, TheFirstClickSelectsTheSeriesTheSecondItsPoint) {
  const VtPoint2i at = find_series_at_row(200);
  ASSERT_GE(at.x, 0) << "no bar found along the row";
  vt_ch_select_manager()->OnPress(chart.Get(), 0, at);
  ChartItemId id;
  ASSERT_EQ(chart->GetSelectedItem(&id), VT_OK);
  EXPECT_EQ(id.kind, VT_ITEM_SERIES);
  EXPECT_EQ(id.index[0], 0);
  vt_ch_select_manager()->OnPress(chart.Get(), 0, at);
  ASSERT_EQ(chart->GetSelectedItem(&id), VT_OK);
  EXPECT_EQ(id.kind, VT_ITEM_POINT);
  EXPECT_EQ(id.index[0], 0);
  EXPECT_GE(id.index[1], 0);
  EXPECT_LT(id.index[1], 4);
}

}  // namespace
}  // namespace vt_test
