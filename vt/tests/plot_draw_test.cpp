// The plot in a chart over a real data grid, through a recording render
// driver with fixed text metrics: what it draws when it cannot draw, and
// its layout sequence.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/messages.h"
#include "vt/base/status.h"
#include "vt/base/string_value.h"
#include "vt/chart/axis.h"
#include "vt/chart/chart.h"
#include "vt/chart/scale_interval.h"
#include "vt/graphics/display_driver.h"
#include "vt/plot/plot.h"
#include "vt/plot/series.h"
#include "vt/plot/stub_plot_painter.h"
#include "vt/tests/grid_fixture.h"
#include "vt/tests/section_fixture.h"

namespace vt_test {
namespace {

// Takes the expected text from the message table, so the tests hold for whatever wording it has.
// Callers assert that the text is not empty, since texts() drops empty strings and could never
// match one.
std::string message_text(int id) {
  VtString text;
  text.LoadMessage(id, 0);
  return text.GetText();
}

// A chart over B2:D5 of the sheet: three series of three points.
class PlotDrawTest : public GridSheetTest {
 protected:
  // Fills the sheet before the grid and the chart are built on it. Row 1 holds series names,
  // column 1 point names, and a data cell holds row * 10 + column, so row 3, column 4 is 34. If an
  // assertion fails here, the test body is not run.
  void SetUp() override {
    GridSheetTest::SetUp();
    for (int c = 2; c <= 4; c++) enter(1, c, "S" + std::to_string(c));
    for (int r = 2; r <= 4; r++) {
      enter(r, 1, "P" + std::to_string(r));
      for (int c = 2; c <= 4; c++) enter(r, c, std::to_string(r * 10 + c));
    }
    grid.Adopt(vt_new<VtDataGrid>());
    // Both ends count and the headers are inside: rows 1 to 4 and columns 1 to 4 leave three
    // points of three series.
    grid->SetSourceRange({1, 4, 1, 4, 0}, doc_);
    chart.Adopt(vt_new<VtChart>());
    ASSERT_EQ(chart->AttachDataGrid(grid.Get()), VT_OK);
    driver.SetView2D(VtPoint2f(0, 0), VtPoint2f(0, 0), VtPoint2f(1440, 1440));
    // This plot is separate from the one chart->GetPlot() returns. It has no painter and no axes
    // of the chart until a test calls paint() or AttachToChart().
    plot.Adopt(vt_new<VtChartPlot>());
    plot->SetRect(rect(1000, 1000, 5000, 3000));
  }
  // Lets go of the plot, then the chart, then the grid, while the sheet they were built on still
  // exists. Left to the member destructors, they would outlive the base's TearDown.
  void TearDown() override {
    plot.Reset();
    chart.Reset();
    grid.Reset();
    GridSheetTest::TearDown();
  }

  // Keeps only the recorded calls that carry text, in drawing order, so backdrop and clip calls do
  // not count as messages.
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto &call : log.calls)
      if (!call.text.empty()) out.push_back(call.text);
    return out;
  }
  // Gives the plot a stub painter and drops the creator's reference, leaving the plot to hold it.
  // A failed assertion here ends only this helper, not the test that called it.
  void paint(int chartType, bool canDraw) {
    VtStubPlotPainter *painter = VtStubPlotPainter::CreateForType(chartType);
    ASSERT_NE(painter, nullptr);
    painter->SetCanDraw(canDraw);
    ASSERT_EQ(plot->SetPainter(chart.Get(), painter), VT_OK);
    painter->Release();
  }

  FixedText text;
  // The driver and the log point at members declared above them, so this order also makes those
  // outlive their users at destruction.
  ClipLog log{&text};
  PickingDriver driver{&text, &log};
  VtRef<VtDataGrid> grid;
  VtRef<VtChart> chart;
  VtRef<VtChartPlot> plot;
  VtDisplayDriver display;
};

TEST_F(PlotDrawTest, WithoutAPainterThePlotSaysSo) {
  plot->Draw(driver, chart.Get());
  const std::string expected = message_text(MSG_CHART_NO_PAINTER);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(texts(), (std::vector<std::string>{expected}));
}

TEST_F(PlotDrawTest, APainterThatCannotDrawShowsItsMessage) {
  paint(1, false);
  plot->Draw(driver, chart.Get());
  const std::string expected = message_text(MSG_CHART_NOT_DRAWABLE);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(texts(), (std::vector<std::string>{expected}));
}

TEST_F(PlotDrawTest, AHiddenPlotShowsNoMessage) {
  // There is still no painter, so a shown plot would draw the no-painter message here.
  plot->SetShown(0);
  plot->Draw(driver, chart.Get());
  EXPECT_TRUE(texts().empty());
}

TEST_F(PlotDrawTest, APainterThatCanDrawDrawsTheSection) {
  paint(1, true);
  plot->Draw(driver, chart.Get());
  EXPECT_TRUE(texts().empty());
  ASSERT_FALSE(log.calls.empty()) << "the section's backdrop and clip";
}

TEST_F(PlotDrawTest, LayoutWithoutADataSourceIs2002) {
  // This chart never had a data grid attached, unlike the fixture's, so the painter has no source
  // to lay out from.
  VtRef<VtChart> bare;
  bare.Adopt(vt_new<VtChart>());
  VtRef<VtStubPlotPainter> painter;
  painter.Adopt(VtStubPlotPainter::CreateForType(1));
  EXPECT_EQ(painter->LayoutPlot(driver, rect(0, 0, 4000, 3000), plot.Get(), bare.Get()),
            VT_NO_PLOT_DATA);
}

TEST_F(PlotDrawTest, AttachingMakesFourAxesWithTheirIds) {
  ASSERT_EQ(plot->AttachToChart(chart.Get()), VT_OK);
  const int ids[] = {1, 2, 3, 4};
  for (int id : ids) {
    ASSERT_NE(plot->GetAxis(id), nullptr) << id;
    EXPECT_EQ(plot->GetAxis(id)->GetId(), id);
  }
  // The ids do not follow X, Y, Z order: 2 is the Z axis and 3 the Y axis. The numbers on either
  // side of the range, 0 and 5, give null.
  EXPECT_EQ(plot->GetAxis(1), plot->GetXAxis());
  EXPECT_EQ(plot->GetAxis(2), plot->GetZAxis());
  EXPECT_EQ(plot->GetAxis(3), plot->GetYAxis());
  EXPECT_EQ(plot->GetAxis(4), plot->GetSecondYAxis());
  EXPECT_EQ(plot->GetAxis(0), nullptr);
  EXPECT_EQ(plot->GetAxis(5), nullptr);
  VtAxis *x = plot->GetXAxis();
  ASSERT_EQ(plot->AttachToChart(chart.Get()), VT_OK);
  EXPECT_EQ(plot->GetXAxis(), x) << "a second attach keeps the axes";
}

// The painter puts categories on the X axis's tick marks, none of the
// others, leaves zero out of every scale and gives the X, Y and Z axes
// its percent basis.
TEST_F(PlotDrawTest, ThePainterConfiguresTheAxes) {
  ASSERT_EQ(plot->AttachToChart(chart.Get()), VT_OK);
  // Every axis starts with the opposite of what the painter should leave, so a setting it skips
  // shows up. The axes must exist before paint(), because it is SetPainter that configures them.
  for (int id = 1; id <= 4; id++) {
    plot->GetAxis(id)->SetOnTickMarks(-1);
    plot->GetAxis(id)->SetIncludeZero(-1);
    plot->GetAxis(id)->SetPercentBasis(2);
  }
  paint(1, true);
  EXPECT_NE(plot->GetXAxis()->IsOnTickMarks(), 0);
  for (int id = 1; id <= 4; id++) {
    VtAxis *axis = plot->GetAxis(id);
    if (id != 1) {
      EXPECT_EQ(axis->IsOnTickMarks(), 0) << id;
    }
    EXPECT_EQ(axis->GetIncludeZero(), 0) << id;
    // The second Y axis keeps the 2 it was given above; the other three take the painter's 4.
    EXPECT_EQ(axis->GetPercentBasis(), id == 4 ? 2 : 4) << id;
  }
  ASSERT_NE(chart->GetLegend(), nullptr);
  EXPECT_NE(chart->GetLegend()->GetPainter(), nullptr) << "the painter's legend painter";
}

TEST_F(PlotDrawTest, TheBoxLayoutCrossesTheAxes) {
  ASSERT_EQ(plot->AttachToChart(chart.Get()), VT_OK);
  paint(1, true);
  VtBox3f out;
  ASSERT_EQ(plot->GetPainter()->LayoutBox(driver, rect(0, 0, 4000, 2000), chart.Get(), plot.Get(),
                                          0, VtBox3f(), &out, 0),
            VT_OK);
  // The content is 4000 by 2000, so the box's height over its width is 2000 / 4000 = 0.5.
  EXPECT_FLOAT_EQ((out.max.y - out.min.y) / (out.max.x - out.min.x), 0.5f)
      << "one unit wide, as high as the content is for its width";
  EXPECT_EQ(plot->GetView().GetProjection(), 3);
  EXPECT_EQ(plot->GetXAxis()->GetCrossAxis(), plot->GetYAxis());
  EXPECT_EQ(plot->GetYAxis()->GetCrossAxis(), plot->GetXAxis());
  EXPECT_EQ(plot->GetSecondYAxis()->GetCrossAxis(), plot->GetXAxis());
  // Crossing is not mutual for every pair: Z crosses the second Y axis, which itself crosses X.
  EXPECT_EQ(plot->GetZAxis()->GetCrossAxis(), plot->GetSecondYAxis());
}

TEST_F(PlotDrawTest, ScaleIntervalsFollowTheScaleType) {
  ASSERT_EQ(plot->AttachToChart(chart.Get()), VT_OK);
  VtAxis *y = plot->GetYAxis();
  y->SetLogBase(5);
  y->SetPercentBasis(3);
  const struct {
    int type;
    const VtClassInfo *made;
  } cases[] = {{0, &VtScaleInterval::classInfo},
               {1, &VtLogInterval::classInfo},
               {2, &VtPercentInterval::classInfo}};
  for (const auto &c : cases) {
    y->SetScaleType(c.type);
    VtRef<VtScaleInterval> interval;
    // CreateScaleInterval hands its caller a new reference, so it is adopted rather than shared.
    interval.Adopt(VtChartPlotPainter::CreateScaleInterval(y));
    ASSERT_NE(interval.Get(), nullptr);
    EXPECT_EQ(interval->GetClassInfo(), c.made) << c.type;
  }
  y->SetScaleType(1);
  // Hides the fixture's recording log within this test. The cast below holds because the loop has
  // just shown that scale type 1 makes a VtLogInterval; the base of 5 must come from the axis.
  VtRef<VtLogInterval> log;
  log.Adopt(static_cast<VtLogInterval *>(VtChartPlotPainter::CreateScaleInterval(y)));
  EXPECT_DOUBLE_EQ(log->GetBase(), 5);
}

TEST_F(PlotDrawTest, AxesAreStoredWithThePlot) {
  ASSERT_EQ(plot->AttachToChart(chart.Get()), VT_OK);
  // Defaults go in before the two changes, because SetDefaults resets the axes as well and would
  // wipe them out.
  ASSERT_EQ(plot->SetDefaults(), VT_OK);
  plot->GetYAxis()->SetLogBase(7);
  plot->GetZAxis()->SetHidden(-1);
  int status = -1;
  const Bytes bytes = store(plot.Get(), &status);
  ASSERT_EQ(status, VT_OK);
  VtObjectRef loaded;
  loaded.Adopt(load(bytes, &VtChartPlot::classInfo, &status));
  ASSERT_EQ(status, VT_OK);
  auto *back = static_cast<VtChartPlot *>(loaded.Get());
  ASSERT_NE(back->GetYAxis(), nullptr);
  EXPECT_EQ(back->GetYAxis()->GetLogBase(), 7);
  EXPECT_EQ(back->GetZAxis()->IsHidden(), -1);
  // Storing the loaded plot again compares every stored field, including those with no check of
  // their own above.
  EXPECT_EQ(store(back), bytes);
}

TEST_F(PlotDrawTest, DefaultsResetTheAxesAndOptions) {
  ASSERT_EQ(plot->AttachToChart(chart.Get()), VT_OK);
  plot->GetXAxis()->SetTickStyle(0);
  // 9000 lies below the setter's limit of 14400, so it is stored as given and the 360 below can
  // only come from SetDefaults.
  plot->SetWallWidth(9000);
  ASSERT_EQ(plot->SetDefaults(), VT_OK);
  EXPECT_EQ(plot->GetXAxis()->GetTickStyle(), 3);
  EXPECT_FLOAT_EQ(plot->GetWallWidth(), 360);
}

// A painter with the base's answers.
struct PlainPainter : VtChartPlotPainter {
  bool Is3D() const override { return false; }
};

// Counts what the layout asks of a series' method, in order.
struct CountingMethod : VtChartMethod {
  explicit CountingMethod(int id) : id(id) {}
  int GetMethodId() const override { return id; }
  void PrepareSeries(VtSeries *, VtChartPlot *) override { steps += 'P'; }
  int ComputeSeries(VtChartPlot *, VtSeries *, VtChartDataSource *, int) override {
    steps += 'C';
    return VT_OK;
  }
  void LayoutSeries(VtRenderDriverBase *, VtChartPlot *, VtChart *, VtSeries *, int) override {
    steps += 'L';
  }
  int id;
  std::string steps;
};

// The chart lays each series out once, at the end of its plot's layout,
// after the pass has prepared it and its method has computed it.
TEST_F(PlotDrawTest, EachSeriesIsLaidOutOnceAtTheEndOfTheLayout) {
  std::vector<CountingMethod *> methods;
  VtArray *series = chart->GetSeriesArray();
  ASSERT_EQ(series->GetSize(), 3);
  for (int i = 0; i < series->GetSize(); i++) {
    auto *s = static_cast<VtSeries *>(series->GetAt(i));
    // The method carries the id the series itself names for the chart's type.
    CountingMethod *method = vt_new<CountingMethod>(s->GetMethodId(chart->GetChartType()));
    ASSERT_NE(method, nullptr);
    s->SetMethod(method);
    method->Release();  // the series holds it now
    // These plain pointers own nothing. They stay valid as long as each series keeps the method it
    // was given.
    methods.push_back(method);
  }
  chart->SetBounds(rect(0, 0, 9600, 7200));
  ASSERT_EQ(chart->Layout(&driver, &display), VT_OK);
  for (const CountingMethod *method : methods) EXPECT_EQ(method->steps, "PCL");
  // The bounds are as before, so this layout must not reach the methods again. New bounds below
  // bring a whole second round, prepare and compute included.
  ASSERT_EQ(chart->Layout(&driver, &display), VT_OK);
  for (const CountingMethod *method : methods) EXPECT_EQ(method->steps, "PCL") << "nothing changed";
  chart->SetBounds(rect(0, 0, 9000, 7000));
  ASSERT_EQ(chart->Layout(&driver, &display), VT_OK);
  for (const CountingMethod *method : methods) EXPECT_EQ(method->steps, "PCLPCL");
}

// A method of two columns on the first series takes the second series as
// its second column: only the first and third are laid out.
TEST_F(PlotDrawTest, ASecondColumnIsNotLaidOutItself) {
  std::vector<CountingMethod *> methods;
  VtArray *series = chart->GetSeriesArray();
  for (int i = 0; i < series->GetSize(); i++) {
    auto *s = static_cast<VtSeries *>(series->GetAt(i));
    CountingMethod *method = vt_new<CountingMethod>(s->GetMethodId(chart->GetChartType()));
    ASSERT_NE(method, nullptr);
    // Series 0 now takes columns 0 and 1, so series 1 is consumed as data and its method is not
    // even prepared. Series 2 starts afresh at the next column.
    if (i == 0) method->columnCount = 2;
    s->SetMethod(method);
    method->Release();  // the series holds it now
    methods.push_back(method);
  }
  chart->SetBounds(rect(0, 0, 9600, 7200));
  ASSERT_EQ(chart->Layout(&driver, &display), VT_OK);
  EXPECT_EQ(methods[0]->steps, "PCL");
  EXPECT_EQ(methods[1]->steps, "");
  EXPECT_EQ(methods[2]->steps, "PCL");
  // Counts the plotted series, not the three in the array.
  EXPECT_EQ(chart->GetSeriesCount(), 2);
}

// Clearing the layout empties the chart's elements and readies every
// series' stack for the current points.
TEST_F(PlotDrawTest, ClearingTheLayoutEmptiesTheElements) {
  // Uses the chart's own plot rather than the fixture's, since its series and element list belong
  // to this chart.
  VtChartPlot *own = chart->GetPlot();
  ASSERT_NE(own, nullptr);
  ASSERT_EQ(chart->GetSeriesCount(), 3);
  VtRef<VtChartSection> element;
  element.Adopt(vt_new<VtChartSection>());
  ASSERT_EQ(chart->GetElementList()->AddObject(element.Get()), VT_OK);
  auto *first = static_cast<VtSeries *>(chart->GetSeriesArray()->GetAt(0));
  ASSERT_NE(first->GetStack(), nullptr);
  // Shrinks the stack to one point so that the three points found after ClearLayout must come from
  // its reset.
  first->GetStack()->Reset(1);
  own->ClearLayout(chart.Get());
  EXPECT_TRUE(chart->GetElementList()->IsEmpty());
  EXPECT_EQ(first->GetStack()->GetPointCount(), 3);
}

// A section change reaches the chart untranslated under the plot's
// sender number.
TEST_F(PlotDrawTest, SectionChangesCarryThePlotsSender) {
  SectionListener heard;
  ASSERT_EQ(heard.Attach(plot.Get()), VT_OK);
  plot->SetMargin(33);
  // Type 0 is a 3D chart, which turns the width ratio's change code from 0 into 2. Exactly two
  // words are heard, so setting the painter itself sends none to this listener.
  paint(0, true);
  plot->SetWidthRatio(5);
  ASSERT_EQ(heard.words.size(), 2u);
  // The high part is the change code and the low byte the sender, as in every word the plot sends.
  EXPECT_EQ(heard.words[0], (32 << 8) | VT_PLOT_SOURCE);
  EXPECT_EQ(heard.codes[0], 32);
  EXPECT_EQ(heard.words[1], (2 << 8) | VT_PLOT_SOURCE) << "view change of a 3D plot";
  heard.Detach(plot.Get());
}

// Series and data; one point draws only between the X axis's tick marks.
TEST_F(PlotDrawTest, APainterDrawsSeriesOfMoreThanOnePoint) {
  VtRef<PlainPainter> painter;
  painter.Adopt(vt_new<PlainPainter>());
  EXPECT_TRUE(painter->CanDraw(chart.Get())) << "three points";
  VtRef<VtChart> bare;
  bare.Adopt(vt_new<VtChart>());
  // Attaching no grid is a valid call that succeeds; it is CanDraw that answers for the missing
  // data.
  ASSERT_EQ(bare->AttachDataGrid(nullptr), VT_OK);
  EXPECT_FALSE(painter->CanDraw(bare.Get())) << "no data";
  VtRef<VtDataGrid> row;
  row.Adopt(vt_new<VtDataGrid>());
  // Rows 1 and 2 are the header row and a single data row, which gives three series of one point.
  row->SetSourceRange({1, 2, 1, 4, 0}, doc_);
  VtRef<VtChart> single;
  single.Adopt(vt_new<VtChart>());
  ASSERT_EQ(single->AttachDataGrid(row.Get()), VT_OK);
  ASSERT_EQ(single->GetDataSource()->GetCellCount(), 1);
  VtAxis *x = single->GetPlot()->GetXAxis();
  ASSERT_NE(x, nullptr);
  x->SetOnTickMarksAllowed(-1);
  x->SetOnTickMarks(-1);
  EXPECT_FALSE(painter->CanDraw(single.Get())) << "one point on the tick marks";
  x->SetOnTickMarks(0);
  EXPECT_TRUE(painter->CanDraw(single.Get())) << "one point between them";
}

}  // namespace
}  // namespace vt_test
