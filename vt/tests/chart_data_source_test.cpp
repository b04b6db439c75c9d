// The chart's data source over a real data grid on a worksheet: counts,
// cells, labels and full names with and without the placeholder, the
// orientation it gives the grid, and what it answers without a grid.
#include "vt/chart/chart_data_source.h"

#include <gtest/gtest.h>

#include "vt/tests/grid_fixture.h"

namespace vt_test {
namespace {

// B2:E6 with names in C2 and E2 (D2 empty), months in B3:B6 and numbers
// in C3:E6.
class ChartDataSourceTest : public GridSheetTest {
 protected:
  // Rows and columns passed to enter() count from 0, so (1, 2) is C2 and (1, 4) is E2. D2 is left
  // empty on purpose: the name tests need a series whose label cell holds nothing.
  void SetUp() override {
    GridSheetTest::SetUp();
    enter(1, 2, "North");
    enter(1, 4, "East");
    const char *months[] = {"Jan", "Feb", "Mar", "Apr"};
    for (int r = 0; r < 4; r++) {
      enter(2 + r, 1, months[r]);
      // The value tells which cell it came from: the tens give the month and the units the column.
      // With series in columns, point 3 of series 1 is 10 * 4 + 1 = 41.
      for (int c = 0; c < 3; c++) enter(2 + r, 2 + c, std::to_string(10 * (r + 1) + c));
    }
    // First and last row, then first and last column, counted from 0 with both ends included: rows
    // 1 to 5 and columns 1 to 4.
    grid.SetSourceRange({1, 5, 1, 4, 0}, doc_);
  }

  // Calls either name getter through a member pointer, so that one table can cover both. The
  // string starts as "old", so a getter that returned without touching it would show up as "old"
  // instead of the expected text.
  static std::string name_of(int (VtChartDataSource::*get)(int, VtString *, int) const,
                             const VtChartDataSource &source, int index, int placeholder,
                             int *status) {
    VtString out("old");
    *status = (source.*get)(index, &out, placeholder);
    return out.GetText();
  }
  // A null value gives -1, which no cell of the fixture holds, so a missing cell can't pass for a
  // number.
  static double number(VtValue *v) {
    double d = -1;
    if (v != nullptr) v->GetDouble(&d);
    return d;
  }

  // A fixture member outlives the locals of the test body, so sources made in a test drop their
  // references before this grid is destroyed.
  VtDataGrid grid;
};

TEST_F(ChartDataSourceTest, ReadsSeriesInColumnsAfterSetGrid) {
  // Rows are set first so that the switch to columns made by SetGrid can be seen. In rows the four
  // months are the series; in columns the three number columns are.
  grid.SetOrientation(VT_GRID_ROWS);
  VtChartDataSource kept(&grid);
  EXPECT_EQ(grid.GetOrientation(), VT_GRID_ROWS) << "the constructor leaves the orientation";
  EXPECT_EQ(kept.GetSeriesCount(), 4);
  VtChartDataSource source;
  source.SetGrid(&grid);
  EXPECT_EQ(grid.GetOrientation(), VT_GRID_COLUMNS);
  EXPECT_EQ(source.GetGrid(), &grid);
  EXPECT_EQ(source.GetSeriesCount(), 3);
  EXPECT_EQ(source.GetCellCount(), 4);
  EXPECT_EQ(number(source.GetCell(3, 1)), 41);
  EXPECT_EQ(number(source.GetCell(0, 2)), 12);
  // 1 stands for rows and 0 for columns. The series count follows the grid's new orientation
  // without another SetGrid.
  EXPECT_EQ(source.SetGridOrientation(1), VT_OK);
  EXPECT_EQ(grid.GetOrientation(), VT_GRID_ROWS);
  EXPECT_EQ(source.GetSeriesCount(), 4);
  EXPECT_EQ(source.SetGridOrientation(0), VT_OK);
  EXPECT_EQ(grid.GetOrientation(), VT_GRID_COLUMNS);
}

TEST_F(ChartDataSourceTest, IndexesOutOfRangeGiveNullOr1101) {
  VtChartDataSource source;
  source.SetGrid(&grid);
  // There are 4 points by 3 series, so {3, 2} is the last cell, and {4, 0} and {0, 3} are each one
  // step past an edge.
  const struct {
    int point, series, status;
  } cells[] = {{0, 0, VT_OK},
               {3, 2, VT_OK},
               {4, 0, VT_OUT_OF_RANGE},
               {0, 3, VT_OUT_OF_RANGE},
               {-1, 0, VT_OUT_OF_RANGE},
               {0, -1, VT_OUT_OF_RANGE}};
  for (const auto &c : cells) {
    EXPECT_EQ(source.CheckCell(c.point, c.series), c.status) << c.point << "," << c.series;
    // GetCell and CheckCell must agree: the pointer is null exactly when the status is not VT_OK.
    EXPECT_EQ(source.GetCell(c.point, c.series) == nullptr, c.status != VT_OK)
        << c.point << "," << c.series;
  }
  EXPECT_EQ(source.GetSeriesLabel(-1, 0), nullptr);
  EXPECT_EQ(source.GetSeriesLabel(0, 1), nullptr) << "one label level";
  EXPECT_EQ(source.GetCategoryLabel(4, 0), nullptr);
  // Spans have no out-of-range answer: an index of -1 or 9 still gives 1, where the label getters
  // give null.
  for (int index : {-1, 0, 2, 9}) {
    EXPECT_EQ(source.GetSeriesLabelSpan(index, 0, nullptr), 1);
    EXPECT_EQ(source.GetLabelSpan(2, index, 1, nullptr), 1);
  }
}

TEST_F(ChartDataSourceTest, NamesTakeTheLabelCellOrThePlaceholder) {
  VtChartDataSource source;
  source.SetGrid(&grid);
  using Get = int (VtChartDataSource::*)(int, VtString *, int) const;
  const Get series = &VtChartDataSource::GetSeriesName;
  const Get category = &VtChartDataSource::GetRange;
  // Series 1 has the empty label cell D2. With the placeholder it is named by its number counted
  // from 1, "<2>"; without it the name is empty but the status is still VT_OK. An index out of
  // range empties the name even when the placeholder is asked for.
  const struct {
    Get get;
    int index, placeholder;
    const char *name;
    int status;
  } cases[] = {
      {series, 0, 1, "North", VT_OK},      {series, 1, 1, "<2>", VT_OK},
      {series, 1, 0, "", VT_OK},           {series, 2, 0, "East", VT_OK},
      {series, 3, 1, "", VT_OUT_OF_RANGE}, {series, -1, 1, "", VT_OUT_OF_RANGE},
      {category, 3, 1, "Apr", VT_OK},      {category, 4, 1, "", VT_OUT_OF_RANGE},
  };
  for (const auto &c : cases) {
    int status = -1;
    EXPECT_EQ(name_of(c.get, source, c.index, c.placeholder, &status), c.name) << c.index;
    EXPECT_EQ(status, c.status) << c.index;
  }
  EXPECT_EQ(source.GetSeriesLabel(1, 0), nullptr) << "an empty label cell is no label";
  // The caller owns the string that NewLabelText returns and must release it.
  VtString *east = source.NewLabelText(VT_SERIES_LABEL, 2, 0);
  ASSERT_NE(east, nullptr);
  EXPECT_STREQ(east->GetText(), "East");
  EXPECT_NE(east, source.GetSeriesLabel(2, 0)) << "a copy, not the grid's scratch text";
  east->Release();
  // A first argument of 0 asks for a category label, so index 1 is the second month.
  VtString *feb = source.NewLabelText(0, 1, 0);
  ASSERT_NE(feb, nullptr);
  EXPECT_STREQ(feb->GetText(), "Feb");
  feb->Release();
  EXPECT_EQ(source.NewLabelText(VT_SERIES_LABEL, 1, 0), nullptr);
}

TEST_F(ChartDataSourceTest, UnlabelledSeriesAreNumberedOnlyWithThePlaceholder) {
  VtDataGrid numbers;
  // Rows 2 to 5 and columns 2 to 4 are C3:E6, numbers alone, so no row or column is taken up by
  // labels and all three columns stay series.
  numbers.SetSourceRange({2, 5, 2, 4, 0}, doc_);
  VtChartDataSource source;
  source.SetGrid(&numbers);
  ASSERT_EQ(source.GetSeriesCount(), 3);
  for (int n = 0; n < 3; n++) {
    int status = -1;
    EXPECT_EQ(name_of(&VtChartDataSource::GetSeriesName, source, n, 1, &status),
              "<" + std::to_string(n + 1) + ">");
    EXPECT_EQ(name_of(&VtChartDataSource::GetSeriesName, source, n, 0, &status), "");
  }
}

TEST_F(ChartDataSourceTest, WithoutSeriesOrGridNothingIsFound) {
  // A grid that was given no source range must answer like no grid at all, so both sources go
  // through the same checks below.
  VtDataGrid empty;
  VtChartDataSource overEmpty(&empty);
  VtObject *made = FindClassInfo("VtChartDataSource")->factory();
  ASSERT_NE(made, nullptr);
  auto *bare = static_cast<VtChartDataSource *>(made);
  EXPECT_EQ(bare->GetGrid(), nullptr);
  const VtChartDataSource *sources[] = {&overEmpty, bare};
  for (const VtChartDataSource *source : sources) {
    EXPECT_EQ(source->GetSeriesCount(), 0);
    EXPECT_EQ(source->GetCellCount(), 0);
    EXPECT_EQ(source->GetCell(0, 0), nullptr);
    EXPECT_EQ(source->CheckCell(0, 0), VT_OUT_OF_RANGE);
    EXPECT_EQ(source->GetCategoryLabelSpan(0, 1, nullptr), 1);
    VtString name("old");
    EXPECT_EQ(source->GetSeriesName(0, &name, 1), VT_OUT_OF_RANGE);
    EXPECT_TRUE(name.IsEmpty());
  }
  // Reading without a grid gives zeros and nulls, but setting the orientation has nothing to act
  // on and reports its own status.
  EXPECT_EQ(bare->SetGridOrientation(1), VT_NOT_SUPPORTED);
  bare->Release();
}

TEST_F(ChartDataSourceTest, HoldsOneCountedReferenceToItsGrid) {
  auto *held = vt_new<VtDataGrid>();
  ASSERT_NE(held, nullptr);
  // The test now holds two references, from vt_new and AddRef, while the count reads 1:
  // GetRefCount is one less than the references held.
  held->AddRef();
  {
    VtChartDataSource source;
    source.SetGrid(held);
    EXPECT_EQ(held->GetRefCount(), 2);
    source.SetGrid(&grid);
    EXPECT_EQ(held->GetRefCount(), 1);
    // Taken again so that the source's destructor, not another SetGrid, has to give the reference
    // back.
    source.SetGrid(held);
  }
  EXPECT_EQ(held->GetRefCount(), 1);
  // One release for AddRef and one for vt_new; the grid must not be used after the second.
  held->Release();
  held->Release();
}

}  // namespace
}  // namespace vt_test
