/*
 * Checks how a plain chart method draws a series' symbol and legend key, places its label and
 * finds a point's label text. The first fixture passes a log where a device is wanted, so a test
 * reads back the rectangle, pen and brush drawn. The second puts cells under a grid and the grid
 * under a data source, then asks for text by series index and point. Both set a series' defaults
 * before its chart type.
 */
#include "vt/plot/chart_method.h"

#include <gtest/gtest.h>

#include <string>

#include "vt/base/status.h"
#include "vt/base/string_value.h"
#include "vt/chart/chart_data_source.h"
#include "vt/plot/series.h"
#include "vt/tests/grid_fixture.h"
#include "vt/tests/render_log.h"

namespace {

using vt_test::RenderLog;

class ChartMethodTest : public vt_test::VtTest {
 protected:
  void SetUp() override {
    VtTest::SetUp();
    series.Adopt(vt_new<VtSeries>());
    series->SetDefaults();
    ASSERT_EQ(series->SetChartType(14), VT_OK);  // a plain method
  }
  VtChartMethod *method() const { return series->GetMethod(); }

  VtRef<VtSeries> series;
  RenderLog log;
};

TEST_F(ChartMethodTest, ASymbolIsTheSeriesFillFramedSolidInItsPenColour) {
  const VtColor red(255, 0, 0), blue(0, 0, 255);
  series->SetBrush(VtBrush::Solid(blue));
  // The symbol is expected to take just the colour from this pen: the check below wants a plain
  // solid red pen, not this one.
  series->SetPointPenDefault(VtPen(3, red, 40.0f));
  method()->DrawSymbol(&log, series.Get(), VtRect2f(VtPoint2f(10, 20), VtPoint2f(110, 70)));
  ASSERT_EQ(log.calls.size(), 1u);
  const vt_test::DeviceCallLog &drawn = log.calls[0];
  EXPECT_EQ(drawn.kind, "rect");
  EXPECT_TRUE(drawn.brush.IsSame(VtBrush::Solid(blue)));
  EXPECT_TRUE(drawn.pen.IsSame(VtPen::Solid(red)));
  EXPECT_EQ(drawn.rings[0][0], VtPoint2f(10, 20));
  EXPECT_EQ(drawn.rings[0][1], VtPoint2f(110, 70));
}

// The side of the square is the shorter side of the rectangle. For 100 by 40 the side is 40 and
// the centre x is 50, so x runs from 30 to 70. A rectangle of no width shrinks to the single point
// at its centre, here (0, 5).
TEST_F(ChartMethodTest, ALegendKeyIsSquaredAboutItsCentre) {
  // rectangle given, square drawn: min x, min y, max x, max y.
  const struct {
    float given[4], drawn[4];
  } cases[] = {
      {{0, 0, 100, 40}, {30, 0, 70, 40}},
      {{10, 0, 50, 100}, {10, 30, 50, 70}},
      {{5, 5, 25, 25}, {5, 5, 25, 25}},
      {{0, 0, 0, 10}, {0, 5, 0, 5}},
  };
  for (const auto &c : cases) {
    log.calls.clear();
    const VtRect2f rect(VtPoint2f(c.given[0], c.given[1]), VtPoint2f(c.given[2], c.given[3]));
    EXPECT_EQ(method()->DrawLegendSymbol(&log, series.Get(), rect), VT_OK);
    ASSERT_EQ(log.calls.size(), 1u);
    EXPECT_EQ(log.calls[0].rings[0][0], VtPoint2f(c.drawn[0], c.drawn[1])) << c.given[2];
    EXPECT_EQ(log.calls[0].rings[0][1], VtPoint2f(c.drawn[2], c.drawn[3])) << c.given[2];
  }
}

TEST_F(ChartMethodTest, ALabelIsPlacedByItsBlockAndGivesItsHeightTwice) {
  VtTextBlock &block = series->GetLegendText();
  // Automatic placement is turned off first, so that the check after the call proves the method
  // turned it back on.
  block.SetAutoPlacement(0);
  block.SetPosition(VtPoint2i(300, 450));
  block.SetOffset(VtPoint2i(10, 10));
  float pair[2] = {-1, -1};
  VtPoint2f point(-1, -1);
  EXPECT_EQ(method()->PlaceLabel(&log, series.Get(), pair, &point), VT_OK);
  EXPECT_NE(block.GetAutoPlacement(), 0);
  // The extent, not the place.
  EXPECT_EQ(point.x, static_cast<float>(block.GetOffset().x));
  EXPECT_EQ(point.y, static_cast<float>(block.GetOffset().y));
  EXPECT_EQ(pair[0], point.y);
  EXPECT_EQ(pair[1], point.y);
}

// B2:E6: names in C2:E2 and B3:B6, numbers in C3:E6.
class PointLabelTextTest : public vt_test::GridSheetTest {
 protected:
  void SetUp() override {
    GridSheetTest::SetUp();
    const char *names[] = {"North", "South", "East"};
    for (int c = 0; c < 3; c++) enter(1, 2 + c, names[c]);
    for (int r = 0; r < 4; r++) {
      enter(2 + r, 1, std::string(1, static_cast<char>('P' + r)));
      for (int c = 0; c < 3; c++) enter(2 + r, 2 + c, std::to_string(10 * (r + 1) + c));
    }
    // Zero-based first and last row, then first and last column: 1 to 5 and 1 to 4 are B2:E6.
    grid.SetSourceRange(GridRangeRecord{1, 5, 1, 4, 0}, doc_);
    source.Adopt(vt_new<VtChartDataSource>());
    source->SetGrid(&grid);
    series.Adopt(vt_new<VtSeries>());
    series->SetDefaults();
    ASSERT_EQ(series->SetChartType(14), VT_OK);  // a plain method
  }
  void TearDown() override {
    source.Reset();
    series.Reset();
    GridSheetTest::TearDown();
  }
  // The label text of the point, and the status.
  std::string label(int index, int point, int *status) {
    series->SetIndex(index);
    VtString text;
    // Text from before the call: a refused point must leave it empty, not untouched.
    text.SetText("old");
    VtColor colour(1, 2, 3);
    *status = series->GetMethod()->GetPointLabelText(nullptr, series.Get(), source.Get(), point,
                                                     &colour, &text);
    EXPECT_FALSE(colour.Differs(VtColor(1, 2, 3)));
    return text.GetText();
  }

  VtDataGrid grid;
  VtRef<VtChartDataSource> source;
  VtRef<VtSeries> series;
};

// The series index picks the column and the point the row: series 2, point 3 is 10 * 4 + 2 = 42.
// With three series and four points, index 3, point 4 and point -1 are out of range.
TEST_F(PointLabelTextTest, APointsLabelIsItsCellTextInTheSeriesGroup) {
  const struct {
    int index, point, status;
    const char *text;
  } cases[] = {
      {0, 0, VT_OK, "10"},         {2, 3, VT_OK, "42"},         {1, 2, VT_OK, "31"},
      {3, 0, VT_OUT_OF_RANGE, ""}, {0, 4, VT_OUT_OF_RANGE, ""}, {0, -1, VT_OUT_OF_RANGE, ""},
  };
  for (const auto &c : cases) {
    int status = -1;
    EXPECT_EQ(label(c.index, c.point, &status), c.text) << c.index << "," << c.point;
    EXPECT_EQ(status, c.status) << c.index << "," << c.point;
  }
}

// A null source and a source with no grid set give the same answer.
TEST_F(PointLabelTextTest, WithoutAGridThereIsNoLabel) {
  VtString text;
  VtColor colour;
  EXPECT_EQ(
      series->GetMethod()->GetPointLabelText(nullptr, series.Get(), nullptr, 0, &colour, &text),
      VT_NOT_SUPPORTED);
  VtRef<VtChartDataSource> empty;
  empty.Adopt(vt_new<VtChartDataSource>());
  EXPECT_EQ(
      series->GetMethod()->GetPointLabelText(nullptr, series.Get(), empty.Get(), 0, &colour, &text),
      VT_NOT_SUPPORTED);
}

}  // namespace
