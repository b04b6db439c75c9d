// The pie painters over a real data grid: the grid of pie cells with its
// spacing, title band and centred last row, the gapless fallback, the
// titles, a slice dragged out of its pie, the handles, and 3D tilting.
#include "vt/plot/pie_plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "vt/chart/chart_data_source.h"
#include "vt/chart/item_tag.h"
#include "vt/tests/point_chart_fixture.h"

namespace vt_test {
namespace {

constexpr int kPieType3d = 13;
constexpr int kPieType2d = 14;
constexpr int kDonutType3d = 15;

class PiePlotTest : public PointChartTest {
 protected:
  // n pies of two slices, 10 and 30, as chart `type`; no spacing.
  void pies(int n, int type = kPieType2d) {
    make_chart(std::vector<std::vector<std::string>>(static_cast<size_t>(n), {"10", "30"}), type);
    plot->SetSpacing(0);
  }
  VtPie2dPlot *pie() const { return painter<VtPie2dPlot>(); }
  int lay_out(float width, float height) {
    return pie()->LayoutPlot(driver, VtRect2f(VtPoint2f(0, 0), VtPoint2f(width, height)), plot,
                             chart.Get());
  }
  bool drew(const std::string &wanted) const {
    const std::vector<std::string> all = texts();
    return std::find(all.begin(), all.end(), wanted) != all.end();
  }
};

TEST_F(PiePlotTest, EachPieTypeGetsItsPainter) {
  pies(2);
  const struct {
    int type;
    const char *name;
    bool is3d;
  } cases[] = {{kPieType2d, "VtPie2dPlot", false},
               {kPieType3d, "VtPie3dPlot", true},
               {kDonutType3d, "VtDonut3dPlot", true}};
  for (const auto &c : cases) {
    chart->SetChartType(c.type);
    const VtChartPlotPainter *made = chart->GetPlot()->GetPainter();
    ASSERT_NE(made, nullptr) << c.type;
    EXPECT_STREQ(made->GetClassName(), c.name);
    EXPECT_EQ(made->Is3D(), c.is3d) << c.type;
    EXPECT_TRUE(made->CanMovePoints());
    draw();
    EXPECT_EQ(log.count("clip"), log.count("pop")) << c.type;
    // One pie per row, each slice drawn.
    EXPECT_EQ(pie()->GetPieSet().GetPie(1)->GetSlices().GetCount(), 2u) << c.type;
  }
}

TEST_F(PiePlotTest, TheGridWithTheLargestCellWinsAndTheLastRowIsCentred) {
  // Pies, rectangle, grid chosen, and one pie's cell.
  const struct {
    int n;
    float width, height;
    int rows, columns, pie;
    VtRect2f cell;
  } cases[] = {
      {1, 4000, 2000, 1, 1, 0, {{0, 0}, {4000, 2000}}},
      {7, 8000, 2000, 1, 7, 6, {{8000.0f * 6 / 7, 0}, {8000, 2000}}},
      // Rows of 750 x 1000 cells: four, then three shifted by half a cell.
      {7, 3000, 2000, 2, 4, 0, {{0, 1000}, {750, 2000}}},
      {7, 3000, 2000, 2, 4, 4, {{375, 0}, {1125, 1000}}},
      // Ties keep the fewer rows: 1 x 2 and 2 x 1 both give 1000.
      {2, 2000, 2000, 1, 2, 1, {{1000, 0}, {2000, 2000}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + " pies in " + std::to_string(c.width));
    pies(c.n);
    plot->SetPieLabelPlacement(0);
    ASSERT_EQ(lay_out(c.width, c.height), VT_OK);
    EXPECT_EQ(pie()->GetGridRows(), c.rows);
    EXPECT_EQ(pie()->GetGridColumns(), c.columns);
    EXPECT_EQ(pie()->GetPieCount(), c.n);
    const VtRect2f cell = pie()->GetPieCell(c.pie, 0);
    EXPECT_NEAR(cell.min.x, c.cell.min.x, 0.01);
    EXPECT_NEAR(cell.min.y, c.cell.min.y, 0.01);
    EXPECT_NEAR(cell.max.x, c.cell.max.x, 0.01);
    EXPECT_NEAR(cell.max.y, c.cell.max.y, 0.01);
    EXPECT_EQ(pie()->IsGapless(), 0);
  }
}

TEST_F(PiePlotTest, ASinglePieRowGivesOnePieFillingTheRectangle) {
  pies(3);
  plot->SetPieLabelPlacement(0);
  ASSERT_EQ(plot->SetPieIndex(2, chart->GetDataSource()), VT_OK);
  ASSERT_EQ(lay_out(3000, 2000), VT_OK);
  EXPECT_EQ(pie()->GetPieCount(), 1);
  EXPECT_EQ(pie()->GetGridRows() * pie()->GetGridColumns(), 1);
  // Whatever pie asks, its cell is the one cell; it shows row 2.
  const VtRect2f cell = pie()->GetPieCell(2, 0);
  EXPECT_FLOAT_EQ(cell.max.x - cell.min.x, 3000);
  EXPECT_FLOAT_EQ(cell.max.y - cell.min.y, 2000);
  EXPECT_EQ(pie()->GetPieSet().GetPieIndexAt(0), 2);
}

TEST_F(PiePlotTest, TitlesTakeABandAboveOrBelowEachPie) {
  // Title position, how the cell of a pie is cut, titles drawn.
  const struct {
    int position;
    float cutTop, cutBottom;
    bool titles;
  } cases[] = {{0, 0, 0, false}, {1, 1, 0, true}, {2, 0, 1, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.position);
    pies(2);
    plot->SetSpacing(100);
    plot->SetPieLabelPlacement(c.position);
    ASSERT_EQ(lay_out(6000, 3000), VT_OK);
    const float band = pie()->GetTitleHeight();
    EXPECT_EQ(band > 100, c.titles) << "the tallest title and the spacing";
    // One row of two cells 2950 wide and 3000 high, less the band.
    const VtRect2f cell = pie()->GetPieCell(0, 0);
    EXPECT_NEAR(cell.max.x, 2950, 0.01);
    EXPECT_NEAR(cell.max.y, 3000 - c.cutTop * band, 0.01);
    EXPECT_NEAR(cell.min.y, c.cutBottom * band, 0.01);
    log.calls.clear();
    driver.opened.clear();
    pie()->DrawBackdrop(driver, VtRect2f(), plot);
    EXPECT_EQ(drew("R1") && drew("R2"), c.titles);
    EXPECT_EQ(driver.Opened(VT_TAG_AXIS_LABEL, plot->GetXAxis()->GetLabelSelection()), c.titles);
  }
}

TEST_F(PiePlotTest, PiesTooSmallForTitlesAreLaidOutWithoutThem) {
  pies(7);
  plot->SetSpacing(100);
  plot->SetPieLabelPlacement(1);
  // Seven pies in 700 x 400 twips: each radius is under 60 with titles.
  ASSERT_EQ(lay_out(700, 400), VT_OK);
  EXPECT_EQ(pie()->IsGapless(), -1);
  log.calls.clear();
  pie()->DrawBackdrop(driver, VtRect2f(), plot);
  EXPECT_FALSE(drew("R1"));
  EXPECT_GT(log.calls.size(), 0u) << "the pies are still drawn";
  // With room the titles come back.
  ASSERT_EQ(lay_out(14400, 7200), VT_OK);
  EXPECT_EQ(pie()->IsGapless(), 0);
}

TEST_F(PiePlotTest, NoRoomAtAllDrawsNothing) {
  pies(3);
  for (const auto &size : {VtPoint2f(0, 2000), VtPoint2f(2000, -5)}) {
    EXPECT_EQ(lay_out(size.x, size.y), VT_NOT_DRAWN);
    log.calls.clear();
    pie()->DrawBackdrop(driver, VtRect2f(), plot);
    EXPECT_TRUE(log.calls.empty());
  }
}

TEST_F(PiePlotTest, TheInteractionTableFollowsTheDimension) {
  pies(1);
  // Change code, answer of a flat pie, of a 3D pie.
  const int cases[][3] = {{0, 0, 2}, {1, 0, -1}, {2, 0, 0}, {5, 0, 0},  {6, 2, 2},
                          {7, 2, 2}, {8, 0, 0},  {9, 0, 2}, {10, 2, 2}, {13, 0, 0}};
  for (const auto &c : cases) {
    chart->SetChartType(kPieType2d);
    EXPECT_EQ(pie()->TranslateChange(c[0]), c[1]) << c[0];
    chart->SetChartType(kPieType3d);
    EXPECT_EQ(pie()->TranslateChange(c[0]), c[2]) << c[0];
  }
}

TEST_F(PiePlotTest, ValuesComeFromTheSeriesColumnAndMissingCellsAreZero) {
  make_chart({{"5", ""}, {"abc", "7.5"}}, kPieType2d);
  ASSERT_EQ(lay_out(4000, 2000), VT_OK);
  EXPECT_FLOAT_EQ(pie()->GetSliceValue(0, 0), 5);
  EXPECT_FLOAT_EQ(pie()->GetSliceValue(1, 0), 0) << "an empty cell";
  EXPECT_FLOAT_EQ(pie()->GetSliceValue(0, 1), 0) << "text";
  EXPECT_FLOAT_EQ(pie()->GetSliceValue(1, 1), 7.5);
  EXPECT_FLOAT_EQ(pie()->GetSliceValue(-1, 0), 5) << "the first series";
  EXPECT_EQ(pie()->GetSliceSeries(2), nullptr);
  EXPECT_FLOAT_EQ(pie()->GetSliceValue(0, 9), 0) << "a row past the data";
}

TEST_F(PiePlotTest, DraggingASliceSetsItsExplosionWithinZeroAndOne) {
  for (const int type : {kPieType2d, kPieType3d}) {
    pies(1, type);
    plot->SetPieLabelPlacement(0);
    plot->SetElevation(30);
    ASSERT_EQ(lay_out(4000, 4000), VT_OK);
    VtSeries *s = series_of(0);
    const VtSlice *slice = pie()->GetPieSet().FindSlice(s, 0);
    ASSERT_NE(slice, nullptr);
    const float radius = pie()->GetPieSet().GetPieRadius(0).x;
    const float scale = pie()->GetVerticalScale(plot);
    const float m = slice->midAngle * 3.14159265f / 180;
    // Drag along the slice's middle in radii, the explosion after it.
    const float cases[][2] = {{0.25f, 0.25f}, {0.5f, 0.75f}, {5, 1}, {-3, 0}, {0.5f, 0.5f}};
    for (const auto &c : cases) {
      const VtPoint2f drag(std::cos(m) * c[0] * radius, std::sin(m) * c[0] * radius * scale);
      EXPECT_EQ(pie()->MovePoint(plot, s, 0, drag), -1);
      EXPECT_NEAR(s->GetPointOffset(0), c[1], 1e-3) << type << " " << c[0];
    }
    // The slice drawn where the drag takes it, in exclusive-or.
    log.calls.clear();
    EXPECT_EQ(pie()->DrawPointFeedback(plot, &display, &driver, s, 0, VtPoint2f(0, 0)), -1);
    EXPECT_FALSE(log.calls.empty());
    EXPECT_EQ(display.GetXorMode(), 0);
    // A pie without the series' slice moves nothing.
    EXPECT_EQ(pie()->MovePoint(plot, s, 5, VtPoint2f(100, 0)), 0);
    EXPECT_EQ(pie()->DrawPointFeedback(plot, &display, &driver, s, 5, VtPoint2f(0, 0)), 0);
  }
}

TEST_F(PiePlotTest, EachSliceHasFourHandlesThatHitTestsFind) {
  pies(2);
  plot->SetPieLabelPlacement(0);
  ASSERT_EQ(lay_out(8000, 4000), VT_OK);
  VtSeries *s = series_of(1);
  const VtSlice *slice = pie()->GetPieSet().FindSlice(s, 1);
  ASSERT_NE(slice, nullptr);
  s->SetPointOffset(1, 0.2f);
  const VtArc2f arc = pie()->ComputeSliceGeometry(plot, *slice, 0.2f, 1);
  // Pulled out along its middle by a fifth of the radius.
  const VtRect2f cell = pie()->GetPieSet().GetPieBounds(1, 0);
  const float m = slice->midAngle * 3.14159265f / 180;
  EXPECT_NEAR(arc.first.x, (cell.min.x + cell.max.x) / 2 + std::cos(m) * 0.2f * arc.second.x, 0.5);
  const VtPoint2f handles[] = {arc.first, arc.PointAt(arc.start),
                               arc.PointAt(arc.start + arc.sweep), arc.PointAt(slice->midAngle)};
  for (const VtPoint2f &h : handles) {
    const VtPoint2f at = driver.TransformPoint2(h);
    int index = -1;
    EXPECT_EQ(pie()->FindElementItem(driver, chart.Get(), s,
                                     VtPoint2i(static_cast<int>(at.x), static_cast<int>(at.y)),
                                     &index, 2),
              1);
    EXPECT_EQ(index, 1);
  }
  int index = -1;
  EXPECT_EQ(pie()->FindElementItem(driver, chart.Get(), s, VtPoint2i(-500, -500), &index, 2), 0);
}

TEST_F(PiePlotTest, ThreeDimensionalPiesTiltWithTheElevation) {
  pies(2, kPieType3d);
  plot->SetPieLabelPlacement(0);
  ASSERT_EQ(lay_out(8000, 4000), VT_OK);
  auto *pie3d = painter<VtPie3dPlot>();
  pie3d->DrawRotationFeedback(plot, &display, &driver, 10, 30, 0);
  EXPECT_FLOAT_EQ(plot->GetView().GetElevation(), 30) << "the rotation is ignored";
  EXPECT_NEAR(pie3d->GetVerticalScale(plot), 0.5, 1e-6);
  EXPECT_NEAR(pie3d->GetDepthOffset(plot, 1000), plot->GetPieDepth() * 0.8660254f * 500, 0.01);
  EXPECT_FLOAT_EQ(painter<VtPie2dPlot>()->VtPie2dPlot::GetVerticalScale(plot), 1);
  // The outline ellipses of the pies' top faces, in exclusive-or, the
  // mode restored.
  log.calls.clear();
  pie3d->EraseRotationFeedback(plot, &display, &driver, 0);
  EXPECT_FALSE(log.calls.empty());
  EXPECT_EQ(display.GetXorMode(), 0);
  pie3d->SetViewAngles(chart.Get(), 99, 40);
  EXPECT_FLOAT_EQ(chart->GetElevation(), 40);
}

}  // namespace
}  // namespace vt_test
