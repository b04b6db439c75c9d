// The frame of a flat bar chart over a real data grid, drawn by its
// painter through a recording render driver: the plot lays its axes out,
// they join the chart's element list and draw their lines, ticks, grid
// lines and labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "vt/base/status.h"
#include "vt/chart/axis.h"
#include "vt/chart/axis_placement.h"
#include "vt/chart/chart.h"
#include "vt/chart/chart_element.h"
#include "vt/chart/item_tag.h"
#include "vt/chart/selection_classes.h"
#include "vt/graphics/display_driver.h"
#include "vt/plot/plot.h"
#include "vt/plot/stub_plot_painter.h"
#include "vt/plot/xlabel_painter.h"
#include "vt/tests/grid_fixture.h"
#include "vt/tests/render_fixture.h"
#include "vt/tests/section_fixture.h"
#include "vt/tests/tagging_driver.h"

namespace vt_test {
namespace {

// Months in B3:B6, one series of 10..40 in C3:C6 named in C2.
class ChartFrameTest : public GridSheetTest {
 protected:
  // Sheet indices are zero-based and given row first: (1, 2) is C2, and r = 3 writes "Apr" to row
  // 5, column 1, which is B6, with "40" beside it in C6.
  void SetUp() override {
    GridSheetTest::SetUp();
    enter(1, 2, "Sales");
    const char *months[] = {"Jan", "Feb", "Mar", "Apr"};
    for (int r = 0; r < 4; r++) {
      enter(2 + r, 1, months[r]);
      enter(2 + r, 2, std::to_string(10 * (r + 1)));
    }
    grid.Adopt(vt_new<VtDataGrid>());
    // The range takes rows 1 to 5 and columns 1 to 2, so B2:C6: the heading row and the month
    // column belong to it along with the four values.
    grid->SetSourceRange({1, 5, 1, 2, 0}, doc_);
    chart.Adopt(vt_new<VtChart>());
    ASSERT_EQ(chart->AttachDataGrid(grid.Get()), VT_OK);
    // One pixel is lost each way and the rest counts 15 twips a pixel, so 641 x 481 gives a chart
    // of 9600 x 7200 twips. The limits in the tests below rest on this size.
    chart->SetExtent(VtPoint2i(641, 481));
    // A shown legend would take its own strip of the chart and put further texts in the log.
    chart->GetLegend()->SetShown(0);
  }
  // The chart goes before the grid it is attached to, and both go before the base fixture, whose
  // document the grid reads.
  void TearDown() override {
    chart.Reset();
    grid.Reset();
    GridSheetTest::TearDown();
  }

  // Draws the whole chart as the given type and returns the non-empty texts in drawing order.
  // Clearing the log first keeps out the texts of an earlier pass, which matters to the tests that
  // draw in a loop. The status is checked with EXPECT because gtest's ASSERT cannot be used in a
  // function that returns a value.
  std::vector<std::string> draw(int type) {
    log.calls.clear();
    chart->SetChartType(type);
    EXPECT_EQ(chart->DrawWith(&driver, &display, VtRect2iFromFloat(chart->GetBounds())), VT_OK);
    std::vector<std::string> out;
    for (const auto &call : log.calls)
      if (!call.text.empty()) out.push_back(call.text);
    return out;
  }
  // Counts the axes in the element list as the last drawing left it, so it means something only
  // after draw().
  int axis_elements() {
    int n = 0;
    VtPosition at = nullptr;
    const VtBtree *list = chart->GetElementList();
    for (VtObject *o = list->GetFirst(&at); o != nullptr; o = list->GetNext(&at)) {
      if (o->IsA(&VtAxisElement::classInfo)) n++;
    }
    return n;
  }
  // Compares whole texts, so looking for "0" is not satisfied by "10" or "40".
  static bool has(const std::vector<std::string> &texts, const std::string &text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }

  // The order of these three matters: members are initialised as declared, the log takes the
  // address of the metrics, and the driver takes both.
  FixedText text;
  ClipLog log{&text};
  TaggingDriver driver{&text, &log};
  VtDisplayDriver display;
  VtRef<VtDataGrid> grid;
  VtRef<VtChart> chart;
};

TEST_F(ChartFrameTest, AFlatBarChartLaysOutAndQueuesItsAxes) {
  draw(1);
  EXPECT_EQ(axis_elements(), 3) << "the X and both Y axes; a flat chart's Z has no painter";
  VtAxis *x = chart->GetPlot()->GetXAxis();
  VtAxis *y = chart->GetPlot()->GetYAxis();
  EXPECT_EQ(x->GetMajorDivisions(), 4);
  EXPECT_NE(x->IsLaidOut(), 0);
  // The chart is only 640 pixels wide, so a length in pixels could not pass this limit of one
  // inch.
  EXPECT_GT(x->GetLength(), 1440.0f) << "laid out in twips";
  EXPECT_GT(y->GetLength(), 1440.0f);
  EXPECT_GT(x->GetLabelBand(), 0.0f);
  // The scale only has to enclose the data 10 to 40; it may reach further, as the label "0" in the
  // next test shows.
  EXPECT_LE(y->GetMinimum(), 10.0);
  EXPECT_GE(y->GetMaximum(), 40.0);
  // Each queued axis draws its line, ticks, grid lines and labels.
  log.calls.clear();
  VtPosition at = nullptr;
  const VtBtree *list = chart->GetElementList();
  for (VtObject *o = list->GetFirst(&at); o != nullptr; o = list->GetNext(&at)) {
    // Drawing the axis elements alone into the cleared log proves that the texts and lines checked
    // below come from them. The IsA test is what makes the unchecked cast valid.
    if (o->IsA(&VtAxisElement::classInfo)) static_cast<VtChartElement *>(o)->Draw(driver, 0);
  }
  std::vector<std::string> texts;
  for (const auto &call : log.calls)
    if (!call.text.empty()) texts.push_back(call.text);
  for (const char *month : {"Jan", "Feb", "Mar", "Apr"}) EXPECT_TRUE(has(texts, month)) << month;
  EXPECT_TRUE(has(texts, "40"));
  // With four divisions on the Y axis, for example, at least nine path and line calls are needed.
  EXPECT_GT(log.count("path") + log.count("line"), 4 + y->GetMajorDivisions());
}

TEST_F(ChartFrameTest, TheChartsDrawingShowsTheFrameInsideThePlot) {
  const std::vector<std::string> texts = draw(1);
  for (const char *month : {"Jan", "Feb", "Mar", "Apr"}) EXPECT_TRUE(has(texts, month)) << month;
  // The value labels: the first is 0, not the first cell's text that the
  // block's link to the series' cells once put in its place.
  EXPECT_TRUE(has(texts, "0"));
  EXPECT_TRUE(has(texts, "40"));
  // Everything the axes drew lies inside the plot's clip.
  int drawn = 0;
  for (const auto &call : log.calls) {
    if (call.kind != "path" && call.kind != "text" && call.kind != "textf") continue;
    for (const auto &ring : call.rings) {
      for (const VtPoint2f &p : ring) {
        // The limits are the chart's 9600 x 7200 twips less 120 on each side: 9600 - 120 = 9480
        // and 7200 - 120 = 7080.
        EXPECT_TRUE(p.x >= 120 && p.x <= 9480 && p.y >= 120 && p.y <= 7080)
            << call.kind << " " << p.x << "," << p.y;
        drawn++;
      }
    }
  }
  // Counts points, not calls. Without it the loop would also pass when nothing had been drawn.
  EXPECT_GT(drawn, 20);
}

TEST_F(ChartFrameTest, APieChartHasNoFrame) {
  // Without pie titles no category label shows.
  chart->GetPlot()->SetPieLabelPlacement(0);
  const std::vector<std::string> texts = draw(14);
  EXPECT_EQ(axis_elements(), 0);
  EXPECT_FALSE(has(texts, "Jan"));
}

TEST_F(ChartFrameTest, AHiddenAxisIsLeftOut) {
  chart->GetPlot()->GetXAxis()->SetHidden(-1);
  draw(1);
  VtPosition at = nullptr;
  const VtBtree *list = chart->GetElementList();
  for (VtObject *o = list->GetFirst(&at); o != nullptr; o = list->GetNext(&at)) {
    // The log is not cleared here, so it holds both the chart's own drawing and this second pass;
    // "Jan" must be missing from both.
    if (o->IsA(&VtAxisElement::classInfo)) static_cast<VtChartElement *>(o)->Draw(driver, 0);
  }
  std::vector<std::string> texts;
  for (const auto &call : log.calls)
    if (!call.text.empty()) texts.push_back(call.text);
  EXPECT_FALSE(has(texts, "Jan"));
  // The Y axis still draws its labels, so the missing month is not due to an empty drawing.
  EXPECT_TRUE(has(texts, "40"));
}

}  // namespace
}  // namespace vt_test

namespace vt_test {
namespace {

TEST_F(ChartFrameTest, EachAxisOwnsThreeSelectionsOnThePlot) {
  VtAxis *y = chart->GetPlot()->GetYAxis();
  // The order must match the classes below, as the loop pairs them by index. Nothing is drawn
  // first: the selections exist without a layout.
  const VtChartItemSelection *made[3] = {y->GetAxisSelection(), y->GetLabelSelection(),
                                         y->GetTitleSelection()};
  const VtClassInfo *classes[3] = {&VtChAxisSelection::classInfo,
                                   &VtChAxisLabelSelection::classInfo,
                                   &VtChAxisTitleSelection::classInfo};
  for (int i = 0; i < 3; i++) {
    ASSERT_NE(made[i], nullptr) << i;
    EXPECT_TRUE(made[i]->IsA(classes[i])) << i;
    EXPECT_EQ(made[i]->GetSection(), chart->GetPlot()) << i;
  }
  EXPECT_EQ(static_cast<const VtChAxisSelection *>(made[0])->GetAxis(), y);
  EXPECT_EQ(made[2]->GetTagCode(), VT_TAG_AXIS_TITLE);
  // The label selection knows its axis by id, as the events carry it.
  ChartItemId id;
  ASSERT_EQ(made[1]->GetItemId(&id), VT_OK);
  EXPECT_EQ(id.kind, VT_ITEM_AXIS_LABEL);
  EXPECT_EQ(id.index[0], 1) << "the Y axis's identity index";
}

TEST_F(ChartFrameTest, TheAxesDrawingsNameTheirSelections) {
  VtAxis *x = chart->GetPlot()->GetXAxis();
  VtAxis *y = chart->GetPlot()->GetYAxis();
  VtRef<VtString> units;
  units.Adopt(vt_new<VtString>("Units"));
  // Only the Y axis gets a title text; X stays without one for the opposite check at the end.
  y->GetTitle().SetText(units.Get());
  y->SetTitleHidden(0);
  draw(1);
  for (VtAxis *axis : {x, y}) {
    EXPECT_TRUE(driver.Opened(VT_TAG_AXIS_TICKS, axis->GetAxisSelection())) << axis->GetId();
    EXPECT_TRUE(driver.Opened(VT_TAG_AXIS_LABEL, axis->GetLabelSelection())) << axis->GetId();
  }
  EXPECT_TRUE(driver.Opened(VT_TAG_AXIS_TITLE, y->GetTitleSelection()));
  EXPECT_FALSE(driver.Opened(VT_TAG_AXIS_TITLE, x->GetTitleSelection())) << "no title text";
}

}  // namespace
}  // namespace vt_test

namespace vt_test {
namespace {

TEST_F(ChartFrameTest, ThreeDimensionalChartsGetTheFrameOfTheirFlatKind) {
  chart->SetRotation(30);
  chart->SetElevation(30);
  for (const int type : {0, 2, 4, 6, 8}) {
    const std::vector<std::string> texts = draw(type);
    // Checked after the drawing, which sets the type. A failure ends the test, so the remaining
    // types are not tried.
    ASSERT_TRUE(chart->GetPlot()->Is3D()) << type;
    VtAxis *x = chart->GetPlot()->GetXAxis();
    VtAxis *y = chart->GetPlot()->GetYAxis();
    EXPECT_EQ(x->GetMajorDivisions(), 4) << type;
    EXPECT_NE(x->IsLaidOut(), 0) << type;
    EXPECT_NE(y->IsLaidOut(), 0) << type;
    EXPECT_GE(y->GetMaximum(), 40.0) << type;
    // Two is a lower bound that leaves room for X and Y; the flat bar chart is held to exactly
    // three.
    EXPECT_GE(axis_elements(), 2) << type;
    for (const char *month : {"Jan", "Feb", "Mar", "Apr"}) {
      EXPECT_TRUE(has(texts, month)) << type << " " << month;
    }
    EXPECT_TRUE(has(texts, "40")) << type;
  }
}

TEST_F(ChartFrameTest, TheThreeDimensionalBoxIsThePlotBoxWithDepth) {
  draw(0);
  const VtChartPlotPainter *painter = chart->GetPlot()->GetPainter();
  ASSERT_NE(painter, nullptr);
  const VtBox3f *box = painter->Get3dBox();
  ASSERT_NE(box, nullptr);
  EXPECT_GT(box->max.x - box->min.x, 1440.0f);
  EXPECT_GT(box->max.y - box->min.y, 1440.0f);
  EXPECT_GT(box->max.z - box->min.z, 720.0f);
  const VtBox3f frame = painter->GetFrameBox();
  EXPECT_EQ(frame.max.z, box->max.z);
  EXPECT_EQ(frame.min.y, box->min.y);
}

// The X axis runs along the edge the view's quadrant turns to: the z
// edge at quadrant 0, the x edge at quadrant 1; Y stays upright. A whole
// quadrant more leaves the view's own angle alone, yet lays out again.
TEST_F(ChartFrameTest, TurningTheViewMovesTheXAxisToAnotherEdge) {
  // The angles are 30 degrees into each quadrant in turn: even quadrants give direction 2, odd
  // ones 0.
  struct Case {
    float rotation;
    int xDirection;
  } cases[] = {{30, 2}, {120, 0}, {210, 2}, {300, 0}};
  for (const Case &c : cases) {
    // Only the rotation changes between passes, so a drawing that kept the old layout would report
    // the previous case's direction.
    chart->SetRotation(c.rotation);
    draw(0);
    EXPECT_EQ(chart->GetPlot()->GetXAxis()->GetDirection(), c.xDirection) << c.rotation;
    EXPECT_EQ(chart->GetPlot()->GetYAxis()->GetDirection(), 1) << c.rotation;
  }
}

TEST_F(ChartFrameTest, FramedThreeDimensionalTypesTakeRotatingOrObliquePlacements) {
  // The placements are handed the addresses of these boxes, so the boxes must outlive them.
  VtBox3f boxes[4];
  struct Case {
    int type, projection;
    const char *kind;
  } cases[] = {
      {0, 0, "rotating"}, {6, 2, "rotating"}, {0, 1, "oblique"}, {1, 0, "flat"}, {14, 0, "flat"}};
  for (const Case &c : cases) {
    VtRef<VtChartPlotPainter> painter;
    painter.Adopt(VtXLabeled2dPlot::CreateForType(c.type));
    // The first factory returns null for a type it does not handle, and the stub painter then
    // stands in.
    if (painter.Get() == nullptr) painter.Adopt(VtStubPlotPainter::CreateForType(c.type));
    VtAxisPlacement *placement =
        painter->CreateAxisPlacement(c.projection, &boxes[0], &boxes[1], &boxes[2], &boxes[3]);
    ASSERT_NE(placement, nullptr);
    // The first match wins, and dynamic_cast also accepts derived classes, so the order counts
    // wherever one of these classes derives from another.
    const std::string kind =
        dynamic_cast<VtObliqueAxisPlacement *>(placement) != nullptr    ? "oblique"
        : dynamic_cast<VtRotatingAxisPlacement *>(placement) != nullptr ? "rotating"
        : dynamic_cast<VtFlatAxisPlacement *>(placement) != nullptr     ? "flat"
                                                                        : "other";
    EXPECT_EQ(kind, c.kind) << c.type << " " << c.projection;
    // The caller owns the placement and must delete it; the painter is released by its reference.
    vt_delete(placement);
  }
}

}  // namespace
}  // namespace vt_test
