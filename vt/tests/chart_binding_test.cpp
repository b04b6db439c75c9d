// A chart bound to a real data grid on a worksheet: its type and painter,
// its series in step with the grid's, their positions and stacks, the
// script's finding, inserting and deleting of series, and the 3D view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/messages.h"
#include "foundation/value.h"
#include "sheet/repaint.h"
#include "vt/base/status.h"
#include "vt/chart/axis.h"
#include "vt/chart/chart.h"
#include "vt/chart/scale_interval.h"
#include "vt/chart/selection_classes.h"
#include "vt/chart/value_axis.h"
#include "vt/graphics/display_driver.h"
#include "vt/lib/path.h"
#include "vt/plot/data_element.h"
#include "vt/plot/plot.h"
#include "vt/plot/point_painters.h"
#include "vt/plot/series.h"
#include "vt/plot/stub_plot_painter.h"
#include "vt/plot/xlabel_painter.h"
#include "vt/tests/grid_fixture.h"
#include "vt/tests/section_fixture.h"

namespace vt_test {
namespace {

// A method that stacks, and may go on the second value axis, under the
// id the series asks for, so that the type keeps it.
class StackingMethod : public VtChartMethod {
 public:
  explicit StackingMethod(int methodId) : id(methodId) {}
  int GetMethodId() const override { return id; }
  bool IsStackable() const override { return true; }
  bool SupportsSecondAxis() const override { return true; }

 private:
  int id;
};

// B2:F5: four rows of five numbers, no labels.
class ChartBinding : public GridSheetTest {
 protected:
  void SetUp() override {
    GridSheetTest::SetUp();
    for (int r = 0; r < 4; r++)
      for (int c = 0; c < 5; c++) enter(1 + r, 1 + c, std::to_string(10 * r + c + 1));
    grid.Adopt(vt_new<VtDataGrid>());
    grid->SetSourceRange({1, 4, 1, 5, 0}, doc_);
    chart.Adopt(vt_new<VtChart>());
    ASSERT_EQ(chart->AttachDataGrid(grid.Get()), VT_OK);
  }
  void TearDown() override {
    chart.Reset();
    grid.Reset();
    GridSheetTest::TearDown();
  }

  VtSeries *series(int i) const {
    return static_cast<VtSeries *>(chart->GetSeriesArray()->GetAt(i));
  }
  VtSeries *listed(int i) { return static_cast<VtSeries *>(chart->GetSeriesList().GetAt(i)); }
  // The chart type the plot's painter draws, -1 without one.
  int painterType() const {
    const VtChartPlotPainter *painter = chart->GetPlot()->GetPainter();
    if (painter == nullptr) return -1;
    if (painter->IsKindOf(&VtStubPlotPainter::classInfo))
      return static_cast<const VtStubPlotPainter *>(painter)->GetChartType();
    for (int type = 0; type < kVtChartTypeCount; type++) {
      if (VtXLabeled2dPlot::ClassForType(type) == painter->GetClassInfo()) return type;
      VtRef<VtChartPlotPainter> made;
      made.Adopt(vt_point_painter_create(type));
      if (made && made->GetClassInfo() == painter->GetClassInfo()) return type;
    }
    return -1;
  }
  // Gives series i a stacking method at stored position p.
  void stacking(int i, int p) {
    VtSeries *s = series(i);
    auto *method = vt_new<StackingMethod>(s->GetMethodId(chart->GetChartType()));
    s->SetMethod(method);
    method->Release();
    s->SetPosition(p);
  }

  VtRef<VtDataGrid> grid;
  VtRef<VtChart> chart;
};

TEST_F(ChartBinding, AttachingAGridGivesTheDefaultChart) {
  EXPECT_EQ(chart->GetChartType(), 1);
  EXPECT_EQ(painterType(), 1);
  EXPECT_FLOAT_EQ(chart->GetRotation(), 30);
  EXPECT_FLOAT_EQ(chart->GetElevation(), 30);
  EXPECT_EQ(chart->GetTitle()->IsShown(), 0);
  EXPECT_EQ(chart->GetFootnote()->IsShown(), 0);
  EXPECT_EQ(chart->GetLegend()->GetPosition(), VT_SECTION_RIGHT);
  // A series per column, named by its number for want of a label.
  ASSERT_EQ(chart->GetSeriesArray()->GetSize(), 5);
  for (int i = 0; i < 5; i++) {
    EXPECT_EQ(series(i)->GetIndex(), i);
    EXPECT_EQ(std::string(series(i)->GetName().GetText()), "<" + std::to_string(i + 1) + ">");
    EXPECT_EQ(series(i)->GetChart(), chart.Get());
  }
  // Stale series: counting them runs the series pass first.
  EXPECT_EQ(chart->IsSeriesValid(), 0);
  EXPECT_EQ(chart->GetSeriesCount(), 5);
  EXPECT_NE(chart->IsSeriesValid(), 0);
}

TEST_F(ChartBinding, ElevationIsClampedAndRotationKeepsWholeQuadrants) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float elevation, stored;
    int status;
  } elevations[] = {
      {-10, 0, VT_OK}, {120, 90, VT_OK}, {45.5f, 45.5f, VT_OK}, {nan, 45.5f, VT_OUT_OF_RANGE}};
  for (const auto &c : elevations) {
    EXPECT_EQ(chart->SetElevation(c.elevation), c.status) << c.elevation;
    EXPECT_FLOAT_EQ(chart->GetElevation(), c.stored) << c.elevation;
  }
  const struct {
    float rotation, view, chart;
    int status;
  } rotations[] = {
      {135.5f, 45, 135.5f, VT_OK},
      // -100 is 260 in one turn: 80 in the view, 180 kept by the chart.
      {-100, 80, 260, VT_OK},
      {450, 0, 90, VT_OK},
      {nan, 0, 90, VT_OUT_OF_RANGE},
      {inf, 0, 90, VT_OUT_OF_RANGE},
      {-inf, 0, 90, VT_OUT_OF_RANGE},
  };
  for (const auto &c : rotations) {
    EXPECT_EQ(chart->SetRotation(c.rotation), c.status) << c.rotation;
    EXPECT_FLOAT_EQ(chart->GetPlot()->GetView().GetRotation(), c.view) << c.rotation;
    EXPECT_FLOAT_EQ(chart->GetRotation(), c.chart) << c.rotation;
  }
  // A huge angle is finite: it ends in one turn.
  EXPECT_EQ(chart->SetRotation(1e30f), VT_OK);
  EXPECT_GE(chart->GetRotation(), 0);
  EXPECT_LT(chart->GetRotation(), 360);
}

TEST_F(ChartBinding, FindSeriesByNumberOrNameInAnyCase) {
  // B1 and C1 name the first two series.
  enter(0, 1, "West");
  enter(0, 2, "North");
  grid->SetSourceRange({0, 4, 1, 5, 0}, doc_);
  grid->ForgetOrientation();
  chart->UpdateDataSource();
  chart->SyncSeries();
  ASSERT_EQ(chart->GetSeriesCount(), 5);
  ValueRecord key{};
  LenString buffer[PSTR_MAX_LEN + 2];
  const struct {
    double number;  // used when text is null
    const char *text;
    std::vector<int> found;
  } cases[] = {
      {2.7, nullptr, {1}},
      {0.5, nullptr, {0}},
      {1, nullptr, {0}},
      {0, nullptr, {0, 1, 2, 3, 4}},
      {-3, nullptr, {0, 1, 2, 3, 4}},
      {5, nullptr, {4}},
      {5.5, nullptr, {}},
      {6, nullptr, {}},
      {0, "nORTH", {1}},
      {0, "South", {}},
  };
  for (const auto &c : cases) {
    if (c.text != nullptr) {
      ASSERT_EQ(val_set_text_copy(&key, c_to_pstr(c.text, buffer)), 1);
    } else {
      key.tag = 0;
      key.number = c.number;
    }
    VtArray found;
    chart->FindSeries(&found, key);
    if (c.text != nullptr) val_clear(&key);
    ASSERT_EQ(found.GetSize(), static_cast<int>(c.found.size())) << c.number << " " << c.text;
    for (size_t i = 0; i < c.found.size(); i++)
      EXPECT_EQ(found.GetAt(static_cast<int>(i)),
                static_cast<VtObject *>(listed(c.found[i])->GetSeriesSelection()))
          << c.number;
  }
  // An error value names nothing.
  VtArray found;
  val_set_error(&key, 7);
  chart->FindSeries(&found, key);
  EXPECT_EQ(found.GetSize(), 0);
}

TEST_F(ChartBinding, StackingSeriesShareAPositionWithRisingLevels) {
  for (int i = 0; i < 3; i++) stacking(i, 0);
  stacking(3, 7);
  stacking(4, 9);
  series(4)->SetStacked(0);
  chart->AssignSeriesSlots();
  const struct { int position, level; } want[] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {2, 0}};
  for (int i = 0; i < 5; i++) {
    EXPECT_EQ(series(i)->GetPosition(), want[i].position) << i;
    EXPECT_EQ(series(i)->IsStacked(), want[i].level) << i;
  }
  // Laid out again, the slots stay.
  chart->AssignSeriesSlots();
  EXPECT_EQ(series(2)->GetPosition(), 0);
  EXPECT_EQ(series(2)->IsStacked(), 2);
}

TEST_F(ChartBinding, ASecondAxisSeriesStacksOnePositionFurther) {
  for (int i = 0; i < 3; i++) stacking(i, 0);
  series(1)->SetSecondAxis(1);
  stacking(3, 4);
  chart->AssignSeriesSlots();
  EXPECT_EQ(series(0)->GetPosition(), 0);
  EXPECT_EQ(series(1)->GetPosition(), 1);
  EXPECT_EQ(series(1)->IsStacked(), 1);
  EXPECT_EQ(series(2)->GetPosition(), 0);
  EXPECT_EQ(series(2)->IsStacked(), 1);
  // The step after a two-axis stack is 2.
  EXPECT_EQ(series(3)->GetPosition(), 2);
}

// Counts the chart's events of a changed chart.
int count_chart_changes(VtChart *, int16_t id, void *, void *user) {
  if (id == VT_EVENT_CHART_CHANGED) ++*static_cast<int *>(user);
  return 0;
}

TEST_F(ChartBinding, OnlyANewTypeInRangeChangesThePainter) {
  series(0)->SetLabelOffset(VtPoint2i(30, 40));
  int changes = 0;
  chart->SetEventHandler(VT_EVENT_CHART_CHANGED, count_chart_changes, &changes);
  chart->SetChartType(1);
  chart->SetChartType(27);
  chart->SetChartType(-1);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(series(0)->GetLabelOffset(), VtPoint2i(30, 40));
  chart->SetChartType(14);
  EXPECT_EQ(chart->GetChartType(), 14);
  EXPECT_EQ(painterType(), 14);
  EXPECT_EQ(series(0)->GetLabelOffset(), VtPoint2i(0, 0));
  EXPECT_EQ(changes, 1);
  // Installing the current type again rebuilds its painter.
  VtChartPlotPainter *before = chart->GetPlot()->GetPainter();
  ASSERT_EQ(chart->CreatePainter(14), VT_OK);
  EXPECT_NE(chart->GetPlot()->GetPainter(), before);
  // A type without a painter leaves the plot without one.
  chart->CreatePainter(27);
  EXPECT_EQ(chart->GetPlot()->GetPainter(), nullptr);
}

// 2 and 4 give a series per row (four of five points); 0, 1 (what the
// XY-like chart types set) and 3 a series per column (five of four).
TEST_F(ChartBinding, SeriesInRowsOrColumns) {
  EXPECT_EQ(chart->GetSeriesCount(), 5);
  const struct {
    int orientation;
    int series;
  } cases[] = {{2, 4}, {1, 5}, {4, 4}, {3, 5}, {2, 4}, {0, 5}};
  for (const auto &c : cases) {
    ASSERT_EQ(chart->SetSeriesOrientation(c.orientation), VT_OK);
    chart->SyncSeries();
    EXPECT_EQ(chart->GetDataSource()->GetSeriesCount(), c.series) << c.orientation;
    EXPECT_EQ(chart->GetSeriesArray()->GetSize(), c.series) << c.orientation;
    EXPECT_EQ(chart->GetDataSource()->GetCellCount(), 9 - c.series) << c.orientation;
  }
}

// An XY block: "X", "North", "South" over a column of X values and two of
// Y values. As an XY chart sets it, the first column is the first series
// (the X values) and the named columns follow with their names.
TEST_F(ChartBinding, AnXYChartTakesItsSeriesFromNamedColumns) {
  enter(0, 1, "X");
  enter(0, 2, "North");
  enter(0, 3, "South");
  grid->SetSourceRange({0, 4, 1, 3, 0}, doc_);
  grid->ForgetOrientation();
  ASSERT_EQ(chart->SetSeriesOrientation(1), VT_OK);
  const VtChartDataSource *source = chart->GetDataSource();
  ASSERT_EQ(source->GetSeriesCount(), 3);
  EXPECT_EQ(source->GetCellCount(), 4);
  const char *names[] = {"X", "North", "South"};
  for (int i = 0; i < 3; i++) {
    VtString name;
    ASSERT_EQ(source->GetSeriesName(i, &name, -1), VT_OK);
    EXPECT_STREQ(name.GetText(), names[i]);
  }
  // The X values run down B2:B5 (1, 11, 21, 31 as the fixture entered).
  const VtValue *last = source->GetCell(3, 0);
  double x = 0;
  ASSERT_NE(last, nullptr);
  ASSERT_EQ(last->GetDouble(&x), VT_OK);
  EXPECT_DOUBLE_EQ(x, 31);
}

// The script adds a grid series (the sixth, at the end) and moves it after
// the first; then deletes it again.
TEST_F(ChartBinding, AnInsertedSeriesFollowsItsNeighbourAndIsForgottenWhenDeleted) {
  grid->AddSeries({1, 4, 1, 1, 0});
  chart->SyncSeries();
  ASSERT_EQ(chart->GetSeriesArray()->GetSize(), 6);
  VtSeries *added = series(5);
  VtSeries *first = series(0);
  first->SetPosition(0);
  ASSERT_EQ(chart->InsertSeriesAfter(first), VT_OK);
  EXPECT_EQ(series(1), added);
  EXPECT_EQ(chart->GetLastMovedSeries(), added);
  EXPECT_EQ(added->GetIndex(), 1);
  EXPECT_EQ(added->GetPosition(), 1);
  for (int k = 2; k < 6; k++) {
    EXPECT_EQ(series(k)->GetIndex(), k) << k;
    EXPECT_EQ(series(k)->GetPosition(), k + 1) << k;
  }
  ASSERT_EQ(chart->DeleteSeries(1), VT_OK);
  EXPECT_EQ(chart->GetLastMovedSeries(), nullptr);
  EXPECT_EQ(chart->GetSeriesArray()->GetSize(), 5);
  EXPECT_EQ(grid->GetSeriesCount(), 5);
  for (int k = 1; k < 5; k++) EXPECT_EQ(series(k)->GetIndex(), k) << k;
  EXPECT_EQ(chart->DeleteSeries(9), VT_OUT_OF_RANGE);
}

TEST_F(ChartBinding, AShrinkingGridForgetsTheMovedSeries) {
  grid->AddSeries({1, 4, 1, 1, 0});
  chart->SyncSeries();
  // After the fifth: the added series stays last.
  ASSERT_EQ(chart->InsertSeriesAfter(series(4)), VT_OK);
  ASSERT_EQ(chart->GetLastMovedSeries(), series(5));
  // Back to five columns: the moved series leaves the array.
  grid->RemoveSeries(5, 1);
  chart->SyncSeries();
  ASSERT_EQ(chart->GetSeriesArray()->GetSize(), 5);
  EXPECT_EQ(chart->GetLastMovedSeries(), nullptr);
}

// The chart in a 640 x 480 window drawn through a recording render
// driver with fixed text metrics, one twip a pixel.
class ChartDrawing : public ChartBinding {
 protected:
  void SetUp() override {
    ChartBinding::SetUp();
    driver.SetView2D(VtPoint2f(0, 0), VtPoint2f(0, 0), VtPoint2f(1440, 1440));
    chart->SetExtent(VtPoint2i(641, 481));
  }
  int draw() { return chart->DrawWith(&driver, &display, VtRect2iFromFloat(chart->GetBounds())); }

  FixedText text;
  ClipLog log{&text};
  PickingDriver driver{&text, &log};
  VtDisplayDriver display;
};

// Counts how often the plot's layout lets it configure the plot.
class CountingPainter : public VtStubPlotPainter {
 public:
  int ConfigurePlot(VtChartPlot *plot) override {
    configured++;
    return VtStubPlotPainter::ConfigurePlot(plot);
  }
  int configured = 0;
};

// Surface and contour plots are placed once before the legend and once
// after it.
TEST_F(ChartDrawing, SurfaceAndContourChartsLayThePlotOutTwice) {
  const struct { int type, layouts; } cases[] = {{1, 1}, {23, 2}, {24, 2}, {14, 1}};
  for (const auto &c : cases) {
    ASSERT_EQ(chart->CreatePainter(c.type), VT_OK);
    auto *painter = vt_new<CountingPainter>();
    chart->GetPlot()->SetPainter(chart.Get(), painter);
    painter->Release();
    painter->configured = 0;
    chart->ResetSectionLayout(0);
    ASSERT_EQ(chart->Layout(&driver, nullptr), VT_OK);
    EXPECT_EQ(painter->configured, c.layouts) << c.type;
  }
}

// The texts a drawing gave the device, in order.
std::vector<std::string> drawn_texts(const RenderLog &log) {
  std::vector<std::string> texts;
  for (const auto &call : log.calls)
    if (!call.text.empty()) texts.push_back(call.text);
  return texts;
}

void show_title(VtChart *chart, const char *text) {
  VtString *string = vt_new<VtString>();
  string->SetText(text);
  chart->GetTitle()->SetText(string);
  string->Release();
}

// A painter that cannot draw (no data) keeps the legend, footnote and
// title off the window, but a drawing through given drivers (picking,
// export, print) has them; without a painter the plot says so.
TEST_F(ChartDrawing, DrawWithDrawsEverySectionWhateverThePainter) {
  show_title(chart.Get(), "Sales");
  LenString buffer[PSTR_MAX_LEN + 2];
  const std::string cannot = pstr_to_c(msg_lookup(1500), reinterpret_cast<char *>(buffer));
  const std::string none = pstr_to_c(msg_lookup(1502), reinterpret_cast<char *>(buffer));
  ASSERT_FALSE(cannot.empty());
  VtStubPlotPainter *unable = VtStubPlotPainter::CreateForType(1);
  ASSERT_NE(unable, nullptr);
  unable->SetCanDraw(false);
  chart->GetPlot()->SetPainter(chart.Get(), unable);
  unable->Release();
  ASSERT_EQ(draw(), VT_OK);
  std::vector<std::string> texts = drawn_texts(log);
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts.front(), cannot);
  EXPECT_EQ(texts[1], "<1>");
  EXPECT_EQ(texts.back(), "Sales");
  // A stored type 27: no painter and no methods, the plot shows 1502.
  chart->CreatePainter(27);
  for (int i = 0; i < chart->GetSeriesArray()->GetSize(); i++)
    EXPECT_EQ(series(i)->GetMethod(), nullptr) << i;
  log.calls.clear();
  ASSERT_EQ(draw(), VT_OK);
  texts = drawn_texts(log);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front(), none);
  EXPECT_EQ(texts.back(), "Sales");
}

// With a date series the X axis takes each point's value in that
// series' column as its category value; without one it takes nothing.
TEST_F(ChartBinding, ADateSeriesGivesTheCategoryAxisItsValues) {
  VtChartPlot *plot = chart->GetPlot();
  VtAxis *x = plot->GetXAxis();
  const struct {
    int dates;
    bool fed;
    double low, high;
  } cases[] = {{-1, false, 0, 0}, {2, true, 3, 33}, {0, true, 1, 31}};
  for (const auto &c : cases) {
    VtRef<VtValueAxis> painter;
    painter.Adopt(vt_new<VtValueAxis>());
    VtRef<VtScaleInterval> interval;
    interval.Adopt(vt_new<VtScaleInterval>());
    painter->SetInterval(interval.Get());
    x->SetPainter(painter.Get());
    plot->SetDateSeriesIndex(c.dates);
    VtArray none;
    EXPECT_EQ(plot->GetPainter()->PrepareData(chart.Get(), plot, chart->GetDataSource(), &none),
              VT_OK);
    EXPECT_EQ(x->IsScaleEmpty() == 0, c.fed) << c.dates;
    if (!c.fed) continue;
    EXPECT_EQ(interval->GetMinimumValue(), c.low) << c.dates;
    EXPECT_EQ(interval->GetMaximumValue(), c.high) << c.dates;
  }
}

// A data element whose handle is its point index on the x axis: it
// adds (point, handle set) and is hit at x = point.
class HandleElement : public VtDataElement {
 public:
  HandleElement(VtSeries *series, int point) : VtDataElement(nullptr, series, point, 0, 0) {}
  void AddHandles(VtRenderDriverBase &, int handleSet, VtPath2i *out) override {
    out->AddPoint(VtPoint2f(static_cast<float>(GetPointIndex()), static_cast<float>(handleSet)));
  }
  bool HitTest(VtRenderDriverBase &, int x, int, int *point, int) override {
    if (x != GetPointIndex()) return false;
    *point = x;
    return true;
  }
};

// The painter finds a series' handles and hits among its data elements
// in the chart's element list, and leaves other series' alone.
TEST_F(ChartDrawing, HandlesAndHitsComeFromTheSeriesDataElements) {
  for (int point : {0, 1, 2}) {
    for (VtSeries *s : {series(0), series(1)}) {
      VtRef<HandleElement> element;
      element.Adopt(vt_new<HandleElement>(s, point));
      ASSERT_EQ(chart->GetElementList()->AddObject(element.Get()), VT_OK);
    }
  }
  VtChartPlot *plot = chart->GetPlot();
  const struct {
    int point;
    std::vector<int> xs;
  } handles[] = {{-1, {0, 1, 2}}, {1, {1}}, {5, {}}};
  // The selections ask while the chart's drivers are attached.
  ASSERT_EQ(chart->AttachDrivers(), VT_OK);
  for (const auto &c : handles) {
    VtPath2i path;
    plot->AddSeriesHandles(&path, chart.Get(), series(1), c.point, 7);
    std::vector<int> xs;
    for (uint32_t i = 0; i < path.GetCount(); i++) {
      xs.push_back(static_cast<int>(path.GetPoint(i).x));
      EXPECT_EQ(path.GetPoint(i).y, 7);
    }
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, c.xs) << c.point;
  }
  chart->DetachDrivers();
  const struct {
    VtSeries *series;
    int x, answer, index;
  } hits[] = {
      {series(0), 2, -1, 2}, {series(1), 0, -1, 0}, {series(1), 4, 0, -1}, {series(2), 1, 0, -1}};
  for (const auto &c : hits) {
    int index = 9;
    EXPECT_EQ(plot->HitSeries(driver, chart.Get(), c.series, VtPoint2i(c.x, 0), &index, 3),
              c.answer)
        << c.x;
    EXPECT_EQ(index, c.index) << c.x;
  }
  chart->GetElementList()->RemoveAll();
}

// The chart's own legend painter: once laid out, nothing asks for
// another layout, and the legend lists every series by name.
TEST_F(ChartDrawing, TheDefaultLegendPainterListsTheSeries) {
  ASSERT_NE(chart->GetLegend()->GetPainter(), nullptr);
  ASSERT_EQ(draw(), VT_OK);
  EXPECT_FALSE(chart->LayoutNeeded());
  EXPECT_EQ(chart->GetLegend()->entryCount, 5u);
  const std::vector<std::string> texts = drawn_texts(log);
  for (const char *name : {"<1>", "<2>", "<3>", "<4>", "<5>"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), name), texts.end()) << name;
}

// A series' value origin is where its value axis crosses the X axis;
// without a method, the axis minimums (all values here are positive, so
// zero on the value axis).
TEST_F(ChartDrawing, TheBasePointIsWhereTheAxesCross) {
  ASSERT_EQ(draw(), VT_OK);
  VtChartPlot *plot = chart->GetPlot();
  const VtPoint2f base = series(0)->GetBasePoint(plot);
  EXPECT_FLOAT_EQ(base.x, plot->GetYAxis()->GetCrossingPosition());
  EXPECT_FLOAT_EQ(base.y, plot->GetXAxis()->GetCrossingPosition());
  VtRef<VtSeries> bare;
  bare.Adopt(vt_new<VtSeries>());
  const double zero = 0, minimum = std::max(0.0, plot->GetXAxis()->GetMinimum());
  const VtPoint2f origin = bare->GetBasePoint(plot);
  EXPECT_FLOAT_EQ(origin.x, plot->GetXAxis()->PointToPosition(&minimum));
  EXPECT_FLOAT_EQ(origin.y, plot->GetYAxis()->PointToPosition(&zero));
}

// A chart with series is stored, loaded and stored again to the same
// bytes; the loaded chart draws its series' legend as the first did.
TEST_F(ChartDrawing, AChartWithSeriesRoundTrips) {
  series(1)->SetLegendHidden(-1);
  series(2)->SetHidden(-1);
  VtRef<VtChart> loaded;
  loaded.Adopt(static_cast<VtChart *>(reload(chart.Get(), &VtChart::classInfo)));
  ASSERT_NE(loaded.Get(), nullptr);
  ASSERT_EQ(loaded->GetSeriesCount(), 5);
  auto *hidden = static_cast<VtSeries *>(loaded->GetSeriesArray()->GetAt(1));
  EXPECT_TRUE(hidden->IsLegendHidden());
  EXPECT_TRUE(static_cast<VtSeries *>(loaded->GetSeriesArray()->GetAt(2))->IsHidden());
  EXPECT_NE(hidden->GetMethod(), nullptr);
  loaded->SetExtent(VtPoint2i(641, 481));
  log.calls.clear();
  ASSERT_EQ(loaded->DrawWith(&driver, &display, VtRect2iFromFloat(loaded->GetBounds())), VT_OK);
  EXPECT_FALSE(loaded->LayoutNeeded());
  const std::vector<std::string> texts = drawn_texts(log);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "<1>"), texts.end());
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "<2>"), texts.end());
}

// A cut stored chart with series fails its load and leaves no chart.
// Every 17th cut keeps the test quick; a series alone is cut everywhere
// in the series tests.
TEST_F(ChartDrawing, ACutChartWithSeriesFailsItsLoad) {
  const Bytes bytes = store(chart.Get());
  for (size_t cut = 0; cut < bytes.size(); cut += 17) {
    int status = VT_OK;
    VtObjectRef loaded;
    loaded.Adopt(load(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(cut)),
                      &VtChart::classInfo, &status));
    EXPECT_NE(status, VT_OK) << cut;
    EXPECT_EQ(loaded.Get(), nullptr) << cut;
  }
}

// Asks the chart for a repaint while it draws the legend.
class RepaintingLegendPainter : public VtChartLegendPainter {
 public:
  void DrawEntries(VtRenderDriverBase &driver, const VtRect2f &content, VtChart *chart,
                   VtChartLegend &legend) override {
    statuses.push_back(chart->InvalidateModelRect(content));
    VtChartLegendPainter::DrawEntries(driver, content, chart, legend);
  }
  std::vector<int> statuses;
};

TEST_F(ChartDrawing, RepaintsAreRefusedWhileTheChartDraws) {
  auto *painter = vt_new<RepaintingLegendPainter>();
  chart->GetLegend()->SetPainter(painter);
  painter->Release();
  ASSERT_EQ(draw(), VT_OK);
  EXPECT_EQ(painter->statuses, (std::vector<int>{VT_WRONG_DIRECTION}));
  EXPECT_EQ(chart->InvalidateModelRect(chart->GetBounds()), VT_OK);
}

// Counts the chart's failed drawings.
int count_failed_draws(VtChart *, int16_t id, void *, void *user) {
  if (id == VT_EVENT_DRAW_FAILED) ++*static_cast<int *>(user);
  return 0;
}

// With screen updating off nothing is drawn; a drawing that fails (the
// bitmap path has no drawing driver here) fires event 39.
TEST_F(ChartDrawing, AFailedDrawingFiresItsEvent) {
  int failed = 0;
  chart->SetEventHandler(VT_EVENT_DRAW_FAILED, count_failed_draws, &failed);
  chart->SetUseBitmap(1);
  const int16_t kept = screen_updating[0];
  screen_updating[0] = 0;
  EXPECT_EQ(chart->Draw(0), VT_OK);
  EXPECT_EQ(failed, 0);
  screen_updating[0] = 1;
  EXPECT_EQ(chart->Draw(0), VT_NO_MEMORY);
  screen_updating[0] = kept;
  EXPECT_EQ(failed, 1);
  // Drawing is over: the drivers are detached, repaints allowed again.
  EXPECT_EQ(chart->GetDisplayAttachCount(), 0);
  EXPECT_EQ(chart->InvalidateModelRect(VtRect2f(VtPoint2f(0, 0), VtPoint2f(10, 10))), VT_OK);
}

// The legend lists the chart's series in plotting order, less those
// hidden from it, each with its name.
TEST_F(ChartDrawing, TheLegendListsTheShownSeriesByName) {
  series(2)->SetLegendHidden(1);
  VtChartLegend *legend = chart->GetLegend();
  ASSERT_NE(legend->GetPainter(), nullptr);
  VtRect2f free = rect(0, 0, 9000, 6000);
  ASSERT_EQ(legend->Layout(driver, &free, chart.Get()), VT_OK);
  EXPECT_EQ(legend->entryCount, 4u);
  EXPECT_EQ(legend->rows, 4u);
  EXPECT_EQ(legend->columns, 1u);
  // Ten twips a character: "<5>" is the widest name, 30.
  EXPECT_FLOAT_EQ(legend->textSize.x, 30);
  legend->Draw(driver, chart.Get());
  EXPECT_EQ(drawn_texts(log), (std::vector<std::string>{"<1>", "<2>", "<4>", "<5>"}));
  // The key of the fourth entry (the fifth series) is marked in the
  // window; a series the legend hides has none.
  VtPath2i marks;
  legend->GetEntryPoint(driver, chart.Get(), series(4), &marks);
  legend->GetEntryPoint(driver, chart.Get(), series(2), &marks);
  ASSERT_EQ(marks.GetCount(), 1u);
  const VtRect2f content = legend->GetContentRect(driver);
  const VtPoint2f key = marks.GetPoint(0);
  EXPECT_GT(key.x, content.min.x);
  EXPECT_LT(key.x, content.min.x + legend->symbolSize.x + 1);
  // On the device y points down: the fourth row is the lowest.
  EXPECT_NEAR(-key.y, content.min.y + legend->symbolSize.y / 2, legend->symbolSize.y);
}

// A series the method option holds out has no slot and no legend entry;
// set back, it returns.
TEST_F(ChartDrawing, TheMethodOptionKeepsASeriesOutOfTheLegend) {
  series(1)->SetMethodOption(1);
  chart->GetSeriesCount();  // the series pass
  VtChartLegend *legend = chart->GetLegend();
  VtRect2f free = rect(0, 0, 9000, 6000);
  ASSERT_EQ(legend->Layout(driver, &free, chart.Get()), VT_OK);
  EXPECT_EQ(legend->entryCount, 4u);
  legend->Draw(driver, chart.Get());
  EXPECT_EQ(drawn_texts(log), (std::vector<std::string>{"<1>", "<3>", "<4>", "<5>"}));
  for (int i = 0; i < chart->GetSeriesList().GetSize(); i++)
    EXPECT_NE(chart->GetSeriesList().GetAt(i), series(1)) << i;
  series(1)->SetMethodOption(0);
  chart->GetSeriesCount();
  EXPECT_EQ(chart->GetSeriesList().GetAt(1), series(1));
}

// B2:E6 with labels in row 2 and column B: three series named by the
// cells of row 2, coloured by their group.
class ChartLabels : public ChartBinding {
 protected:
  void SetUp() override {
    GridSheetTest::SetUp();
    const char *names[] = {"North", "South", "  East"};
    for (int c = 0; c < 3; c++) enter(1, 2 + c, names[c]);
    for (int r = 0; r < 4; r++) {
      enter(2 + r, 1, "Q" + std::to_string(r + 1));
      for (int c = 0; c < 3; c++) enter(2 + r, 2 + c, std::to_string(10 * r + c + 1));
    }
    grid.Adopt(vt_new<VtDataGrid>());
    grid->SetSourceRange({1, 5, 1, 4, 0}, doc_);
    chart.Adopt(vt_new<VtChart>());
    ASSERT_EQ(chart->AttachDataGrid(grid.Get()), VT_OK);
  }
};

TEST_F(ChartLabels, SeriesTakeTheirLabelCellsAndGroupColours) {
  ASSERT_EQ(chart->GetSeriesArray()->GetSize(), 3);
  const char *expected[] = {"North", "South", "East"};
  for (int i = 0; i < 3; i++) {
    EXPECT_STREQ(series(i)->GetName().GetText(), expected[i]) << i;
    VtRef<VtString> name;
    name.Adopt(series(i)->GetSeriesName());
    ASSERT_NE(name.Get(), nullptr) << i;
    EXPECT_STREQ(name->GetText(), expected[i]) << i;
    EXPECT_EQ(series(i)->GetLinePen().colour.IsSame(VtSeries::MakeAutomaticColor(i)), 1) << i;
  }
  // The legend text follows its label cell.
  enter(1, 3, "Southwest");
  EXPECT_STREQ(series(1)->GetLegendTextText()->GetText(), "Southwest");
}

}  // namespace
}  // namespace vt_test
