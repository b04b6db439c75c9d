// The surface and contour plot painters over a real data grid, through a
// recording render driver: the painter and methods of both types, what a
// grid too small draws, which elements and legend a description gives,
// the wire mesh against the shaded surface, and the flat contour's view
// and hidden value axes.
#include "vt/plot/surface_plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "vt/base/status.h"
#include "vt/chart/axis.h"
#include "vt/chart/axis_scale_block.h"
#include "vt/chart/chart.h"
#include "vt/chart/chart_legend.h"
#include "vt/chart/item_tag.h"
#include "vt/graphics/display_driver.h"
#include "vt/plot/chart_method.h"
#include "vt/plot/plot.h"
#include "vt/plot/series.h"
#include "vt/plot/surface_desc.h"
#include "vt/plot/surface_elements.h"
#include "vt/tests/grid_fixture.h"
#include "vt/tests/render_fixture.h"
#include "vt/tests/section_fixture.h"
#include "vt/tests/tagging_driver.h"

namespace vt_test {
namespace {

// Counts the 3D fills by their brush and the polylines and lines by
// their pen, and notes what the value axes' hidden flags were when the
// first fill or line came.
class SurfaceDriver : public TaggingDriver {
 public:
  using TaggingDriver::TaggingDriver;
  int FillFace(const VtPath3f &polygon, const VtBrush &brush, const VtPen &pen,
               int intensity) override {
    fills.push_back(brush);
    VtPoint3f centre(0, 0, 0);
    const int n = polygon.GetCount();
    for (int i = 0; i < n; i++) centre = centre + polygon.GetPoint(i);
    centres.push_back(n > 0 ? VtPoint3f(centre.x / n, centre.y / n, centre.z / n) : centre);
    if (watched != nullptr && fills.size() == 1) yHiddenAtFill = watched->IsHidden();
    return TaggingDriver::FillFace(polygon, brush, pen, intensity);
  }
  int DrawBox(const VtBox3f &box, const VtBrush &brush, const VtPen &pen) override {
    boxes.push_back(box);
    return TaggingDriver::DrawBox(box, brush, pen);
  }
  int DrawRectF(const VtRect2f &rect, const VtBrush &brush, const VtPen &pen) override {
    rects.push_back(brush);
    return TaggingDriver::DrawRectF(rect, brush, pen);
  }
  int DrawTextF(const char *text, VtPoint2f position, int flags, int angle) override {
    texts.emplace_back(text);
    return TaggingDriver::DrawTextF(text, position, flags, angle);
  }
  int DrawPolyline3D(const VtPath3f &polygon, const VtPen &pen) override {
    polylines++;
    return TaggingDriver::DrawPolyline3D(polygon, pen);
  }
  std::vector<VtBrush> fills;
  std::vector<VtPoint3f> centres;  // of each fill
  std::vector<VtBox3f> boxes;
  std::vector<VtBrush> rects;
  std::vector<std::string> texts;
  int polylines = 0;
  const VtAxis *watched = nullptr;
  int yHiddenAtFill = 0;
};

class SurfacePlotTest : public GridSheetTest {
 protected:
  void TearDown() override {
    chart.Reset();
    grid.Reset();
    GridSheetTest::TearDown();
  }

  // Points down column B from row 3, series across from column C; the
  // cells given row by row ("" leaves a cell empty).
  void make_chart(const std::vector<std::vector<std::string>> &rows) {
    const int series = static_cast<int>(rows[0].size());
    const int points = static_cast<int>(rows.size());
    for (int s = 0; s < series; s++) enter(1, 2 + s, "S" + std::to_string(s + 1));
    for (int r = 0; r < points; r++) {
      enter(2 + r, 1, "C" + std::to_string(r + 1));
      for (int s = 0; s < series; s++) {
        if (!rows[r][s].empty()) enter(2 + r, 2 + s, rows[r][s]);
      }
    }
    grid.Adopt(vt_new<VtDataGrid>());
    grid->SetSourceRange(
        {1, static_cast<int16_t>(1 + points), 1, static_cast<int16_t>(1 + series), 0}, doc_);
    chart.Adopt(vt_new<VtChart>());
    ASSERT_EQ(chart->AttachDataGrid(grid.Get()), VT_OK);
    chart->SetExtent(VtPoint2i(641, 481));
  }
  int draw(int type) {
    driver.fills.clear();
    driver.centres.clear();
    driver.boxes.clear();
    driver.rects.clear();
    driver.texts.clear();
    driver.polylines = 0;
    chart->SetChartType(type);
    return chart->DrawWith(&driver, &display, VtRect2iFromFloat(chart->GetBounds()));
  }
  VtSurfaceDesc &desc() { return chart->GetPlot()->GetSurfaceDesc(); }
  // The plot's description changed as a user's change does: told.
  void describe(int elements, int projection) {
    VtSurfaceDesc next;
    next.Assign(desc());
    next.SetElementFlags(elements);
    next.SetProjectionMode(projection);
    chart->GetPlot()->SetSurfaceDesc(next);
  }
  VtSurface3dPlot *painter() const {
    return static_cast<VtSurface3dPlot *>(
        vt_cast_check(chart->GetPlot()->GetPainter(), &VtSurface3dPlot::classInfo));
  }
  // The surface elements of the chart's list by kind: display, base,
  // top projection, flat contour.
  std::vector<int> element_kinds() {
    std::vector<int> kinds(4, 0);
    const VtBtree *elements = chart->GetElementList();
    VtPosition at = nullptr;
    for (VtObject *o = elements->GetFirst(&at); o != nullptr; o = elements->GetNext(&at)) {
      kinds[0] += dynamic_cast<VtSurfaceDispElement *>(o) != nullptr;
      kinds[1] += dynamic_cast<VtSurfaceBaseElement *>(o) != nullptr;
      kinds[2] += dynamic_cast<VtSurfaceProjElement *>(o) != nullptr;
      kinds[3] += dynamic_cast<VtContourDispElement *>(o) != nullptr;
    }
    return kinds;
  }
  // Whether the drawing opened an item of the tag code.
  bool opened(int code) const {
    for (const auto &item : driver.opened) {
      if (item.first == code) return true;
    }
    return false;
  }
  int surface_fills() {
    int n = 0;
    for (const VtBrush &b : driver.fills) n += !b.Differs(desc().GetSurfaceBrush());
    return n;
  }

  FixedText text;
  ClipLog log{&text};
  SurfaceDriver driver{&text, &log};
  VtDisplayDriver display;
  VtRef<VtDataGrid> grid;
  VtRef<VtChart> chart;
  const std::vector<std::vector<std::string>> kHill = {
      {"1", "2", "1"}, {"2", "6", "2"}, {"1", "3", "1"}, {"0", "1", "0"}};
};

TEST_F(SurfacePlotTest, EachTypeGetsItsPainterAndItsSeriesTheSurfaceMethods) {
  make_chart(kHill);
  const struct {
    int type;
    const char *painter;
    bool is3d;
    int method;
  } cases[] = {{23, "VtSurface3dPlot", true, 32}, {24, "VtContour2dPlot", false, 33}};
  for (const auto &c : cases) {
    chart->SetChartType(c.type);
    ASSERT_NE(painter(), nullptr) << c.type;
    EXPECT_STREQ(painter()->GetClassName(), c.painter);
    EXPECT_EQ(painter()->Is3D(), c.is3d);
    VtArray *series = chart->GetSeriesArray();
    ASSERT_GT(series->GetSize(), 0);
    for (int i = 0; i < series->GetSize(); i++) {
      EXPECT_EQ(static_cast<VtSeries *>(series->GetAt(i))->GetMethodId(c.type), c.method) << i;
    }
  }
  for (int type : {-1, 0, 22, 25, kVtChartTypeCount})
    EXPECT_EQ(VtSurface3dPlot::CreateForType(type), nullptr) << type;
}

TEST_F(SurfacePlotTest, OneSeriesOrOnePointDrawsNoSurface) {
  const std::vector<std::vector<std::string>> grids[] = {{{"1"}, {"2"}, {"3"}}, {{"1", "2", "3"}}};
  for (const auto &rows : grids) {
    make_chart(rows);
    chart->SetChartType(23);
    EXPECT_FALSE(painter()->CanDraw(chart.Get()));
    VtBiCubicParser *mesh = nullptr;
    int swapped = 0;
    EXPECT_EQ(painter()->BuildMesh(chart.Get(), chart->GetPlot(), &mesh, &swapped),
              VT_NO_PLOT_DATA);
    EXPECT_EQ(mesh, nullptr);
    EXPECT_EQ(draw(23), VT_OK);
    EXPECT_EQ(element_kinds(), std::vector<int>({0, 0, 0, 0}));
  }
}

TEST_F(SurfacePlotTest, TheProjectionModeAddsTheTopImage) {
  make_chart(kHill);
  // Projection mode; the elements by kind.
  const struct {
    int type, projection;
    std::vector<int> kinds;
  } cases[] = {
      {23, 0, {1, 1, 0, 0}}, {23, 1, {1, 1, 1, 0}}, {23, 3, {1, 1, 1, 0}}, {24, 1, {0, 0, 0, 1}}};
  for (const auto &c : cases) {
    describe(desc().GetElementFlags(), c.projection);
    ASSERT_EQ(draw(c.type), VT_OK);
    EXPECT_EQ(element_kinds(), c.kinds) << c.type << " " << c.projection;
  }
}

TEST_F(SurfacePlotTest, TheLegendListsBandsOrLinesAsTheDescriptionSays) {
  make_chart(kHill);
  // Type, element flags, projection mode; bands (else lines).
  const struct {
    int type, elements, projection;
    bool bands;
  } cases[] = {
      {23, VT_SURFACE_SOLID, 2, true},
      {23, VT_SURFACE_BASE_CONTOUR, 1, false},
      {23, 0, 2, false},
      {23, 0, 1, true},
      {23, 0, 0, true},
      {24, VT_SURFACE_SOLID, 2, true},
      {24, VT_SURFACE_BASE_CONTOUR, 1, false},
  };
  for (const auto &c : cases) {
    describe(c.elements, c.projection);
    ASSERT_EQ(draw(c.type), VT_OK);
    const VtChartLegendPainter *legend = chart->GetLegend()->GetPainter();
    ASSERT_NE(legend, nullptr);
    EXPECT_STREQ(legend->GetClassName(), c.bands ? "VtCBandLegendPainter" : "VtCLineLegendPainter")
        << c.type << " " << c.elements << " " << c.projection;
  }
}

TEST_F(SurfacePlotTest, WithoutSolidOrContoursTheSurfaceIsAWireMesh) {
  make_chart(kHill);
  desc().SetContourFlags(0);
  desc().SetProjectionMode(0);
  // Element flags; whether profile lines and surface fills are drawn.
  const struct {
    int elements;
    bool wire, shaded;
  } cases[] = {{0, true, false}, {VT_SURFACE_SOLID, false, true}};
  for (const auto &c : cases) {
    desc().SetElementFlags(c.elements);
    ASSERT_EQ(draw(23), VT_OK);
    EXPECT_EQ(driver.polylines > 0, c.wire) << c.elements;
    EXPECT_EQ(surface_fills() > 0, c.shaded) << c.elements;
  }
  // With the sides, curtains close it down to the floor (in the base
  // brush, as the base slab is), standing on the axis line and the tick
  // lines.
  chart->SetRotation(100);
  auto base_fills = [&] {
    int n = 0;
    for (const VtBrush &b : driver.fills) n += !b.Differs(chart->GetPlot()->GetBaseBrush());
    return n;
  };
  ASSERT_EQ(draw(23), VT_OK);
  const int slab = base_fills();
  describe(VT_SURFACE_SOLID | VT_SURFACE_SIDES, 0);
  driver.opened.clear();
  ASSERT_EQ(draw(23), VT_OK);
  EXPECT_GT(base_fills(), slab);
  EXPECT_GT(driver.polylines, 0);
  EXPECT_TRUE(opened(VT_TAG_AXIS_TICKS));  // the axis line, 20110
  EXPECT_TRUE(opened(VT_TAG_AXIS_LINE));   // the tick lines, 20116
}

// Seen without perspective, at every rotation one curtain of each pair of
// sides closes the surface down to the floor: the one on the side turned
// to the viewer.
TEST_F(SurfacePlotTest, ACurtainOfEachPairOfSidesFacesTheViewerAtEveryRotation) {
  make_chart(kHill);
  desc().SetContourFlags(0);
  desc().SetProjectionMode(0);
  chart->GetPlot()->SetDisplayOption(2);
  auto base_fills = [&] {
    int n = 0;
    for (const VtBrush &b : driver.fills) n += !b.Differs(chart->GetPlot()->GetBaseBrush());
    return n;
  };
  for (float rotation : {10.0f, 100.0f, 190.0f, 280.0f, 350.0f}) {
    SCOPED_TRACE(rotation);
    chart->SetRotation(rotation);
    desc().SetElementFlags(VT_SURFACE_SOLID);
    ASSERT_EQ(draw(23), VT_OK);
    const int slab = base_fills();
    desc().SetElementFlags(VT_SURFACE_SOLID | VT_SURFACE_SIDES);
    ASSERT_EQ(draw(23), VT_OK);
    EXPECT_EQ(base_fills() - slab, 2);
  }
}

TEST_F(SurfacePlotTest, TheSurfaceIsMarkedAsSurfaceOverThePlotBase) {
  make_chart(kHill);
  ASSERT_EQ(draw(23), VT_OK);
  EXPECT_TRUE(opened(VT_TAG_SURFACE));
  EXPECT_TRUE(opened(VT_TAG_PLOT_INNER));
}

TEST_F(SurfacePlotTest, TheFlatContourIsSeenFromAboveWithoutValueAxes) {
  make_chart(kHill);
  desc().SetContourFlags(VT_CONTOUR_BANDS | VT_CONTOUR_LINES);
  driver.watched = chart->GetPlot()->GetYAxis();
  ASSERT_EQ(draw(24), VT_OK);
  float rotation = -1;
  float elevation = -1;
  int option = -1;
  painter()->GetViewSettings(chart.Get(), chart->GetPlot(), &rotation, &elevation, &option);
  EXPECT_EQ(rotation, 0.0f);
  EXPECT_EQ(elevation, 90.0f);
  EXPECT_EQ(option, 4);
  EXPECT_EQ(painter()->Get3dBox(), nullptr);
  EXPECT_FALSE(driver.fills.empty());
  // The Y axis was hidden while the contour filled, and keeps its flag.
  EXPECT_NE(driver.yHiddenAtFill, 0);
  EXPECT_EQ(chart->GetPlot()->GetYAxis()->IsHidden(), 0);
  EXPECT_EQ(chart->GetPlot()->GetSecondYAxis()->IsHidden(), 0);
  // A Y axis the user hid stays hidden.
  chart->GetPlot()->GetYAxis()->SetHidden(-1);
  ASSERT_EQ(draw(24), VT_OK);
  EXPECT_NE(chart->GetPlot()->GetYAxis()->IsHidden(), 0);
  // The full light of the flat view is given back.
  EXPECT_FLOAT_EQ(driver.GetLight().GetAmbient(), VtLight3().GetAmbient());
}

TEST_F(SurfacePlotTest, FlatMissingAndOutOfRangeDataStillDraw) {
  const std::vector<std::vector<std::string>> grids[] = {
      {{"5", "5"}, {"5", "5"}, {"5", "5"}},  // flat
      {{"1", ""}, {"", "4"}, {"2", "3"}},    // missing cells read as 0
      {{"-1e6", "1e6"}, {"3", "1e6"}},       // far apart
  };
  for (const auto &rows : grids) {
    make_chart(rows);
    desc().SetContourFlags(VT_CONTOUR_BANDS | VT_CONTOUR_LINES | VT_CONTOUR_BASE_BANDS);
    for (int type : {23, 24}) {
      EXPECT_EQ(draw(type), VT_OK) << type;
      EXPECT_FALSE(driver.fills.empty()) << type;
    }
  }
}

TEST_F(SurfacePlotTest, EveryElementKindAnswersTheSurfaceElementAndSortsByFacing) {
  make_chart(kHill);
  describe(VT_SURFACE_SOLID | VT_SURFACE_BASE_CONTOUR, 1);
  ASSERT_EQ(draw(23), VT_OK);
  // Seen from above: the floor image first, then the surface, the top
  // image last.
  std::vector<int> order;
  const VtBtree *elements = chart->GetElementList();
  VtPosition at = nullptr;
  for (VtObject *o = elements->GetFirst(&at); o != nullptr; o = elements->GetNext(&at)) {
    if (!o->IsA(&VtSurfaceElement::classInfo)) continue;
    EXPECT_STREQ(o->GetClassName(), "VtSurfaceElement");
    auto *element = static_cast<VtSurfaceElement *>(o);
    order.push_back(element->GetFacing());
    // Copying is refused between surface elements, and from others.
    EXPECT_EQ(element->CopyFrom(element), VT_NOT_SUPPORTED);
    EXPECT_EQ(element->CopyFrom(chart->GetPlot()), VT_INCOMPATIBLE);
  }
  EXPECT_EQ(order, std::vector<int>({-1, 0, 1}));
  // Kinds made without a chart, plot or mesh draw nothing.
  driver.fills.clear();
  VtSurfaceBaseElement base(nullptr, nullptr, nullptr, 0);
  VtSurfaceProjElement top(nullptr, nullptr, nullptr, 0);
  VtContourDispElement flat(nullptr, nullptr, nullptr, 0);
  VtSurfaceDispElement surface(nullptr, nullptr, nullptr, 0);
  for (VtSurfaceElement *e :
       std::initializer_list<VtSurfaceElement *>{&base, &top, &flat, &surface}) {
    e->TakeFacing(driver);
    e->Draw(driver, 0);
  }
  EXPECT_TRUE(driver.fills.empty());
  // Each kind's registry name makes a plain surface element.
  for (const char *name : {"VtSurfaceElement", "VtSurfaceBaseElement", "VtSurfaceDispElement",
                           "VtSurfaceProjElement", "VtContourDispElement"}) {
    const VtClassInfo *record = FindClassInfo(name);
    ASSERT_NE(record, nullptr) << name;
    ASSERT_NE(record->factory, nullptr) << name;
    VtObject *made = record->factory();
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetClassName(), "VtSurfaceElement") << name;
    made->Release();
  }
}

TEST_F(SurfacePlotTest, TheHeightsWidenTheValueAxisAndTheLevelDataTheirOwnAxis) {
  // Two series of heights 10..40, two of levels 100..400.
  make_chart({{"10", "20", "100", "200"}, {"30", "40", "300", "400"}});
  VtSurfaceDesc next;
  next.Assign(desc());
  next.SetSeparateLevelData(-1);
  chart->GetPlot()->SetSurfaceDesc(next);
  ASSERT_EQ(draw(23), VT_OK);
  VtAxis *y = chart->GetPlot()->GetYAxis();
  EXPECT_LE(y->GetMinimum(), 10);
  EXPECT_GE(y->GetMaximum(), 40);
  EXPECT_LT(y->GetMaximum(), 100);
  VtAxis *level = desc().GetLevelAxis();
  ASSERT_EQ(level, &desc().GetOwnAxis());
  EXPECT_LE(level->GetMinimum(), 100);
  EXPECT_GE(level->GetMaximum(), 400);
  // The Z axis counts the two series of heights only.
  EXPECT_EQ(painter()->GetZCategoryCount(chart.Get()), 2);
}

TEST_F(SurfacePlotTest, InteractionKindsAndTickPlacementOfBothPainters) {
  make_chart(kHill);
  // Interaction kind; the surface's answer, the contour's (not 3D for
  // the kinds the base answers by dimension).
  const struct {
    int kind, surface, contour;
  } cases[] = {{0, 2, 0}, {1, -1, 0}, {2, 2, 1}, {5, 2, 2}, {12, 9, 8}, {13, 10, 10}, {14, 0, 0}};
  for (int type : {23, 24}) {
    ASSERT_EQ(draw(type), VT_OK);
    for (const auto &c : cases) {
      EXPECT_EQ(painter()->TranslateChange(c.kind), type == 23 ? c.surface : c.contour)
          << type << " " << c.kind;
    }
    // Series rows sit on the Z axis's tick marks, points between X's.
    EXPECT_NE(chart->GetPlot()->GetZAxis()->IsOnTickMarks(), 0) << type;
  }
}

TEST_F(SurfacePlotTest, TheContourTurnsItsCategoryLabelsUnlessTheirOrientationIsKept) {
  // The label option before drawing; the first label block's orientation,
  // justification and anchor after it.
  const struct {
    int keep, orientation, justification, anchor;
  } cases[] = {{0, 2, 1, 2}, {-1, 1, 0, 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.keep);
    make_chart(kHill);
    ASSERT_EQ(draw(23), VT_OK);
    VtAxis *x = chart->GetPlot()->GetXAxis();
    VtAxisScaleBlock *block = x->GetScaleLabel(0);
    ASSERT_NE(block, nullptr);
    block->SetOrientation(1);
    block->SetJustification(0);
    block->SetAnchor(0);
    x->SetKeepLabelOrientation(c.keep);
    ASSERT_EQ(draw(24), VT_OK);
    EXPECT_EQ(block->GetOrientation(), c.orientation);
    EXPECT_EQ(block->GetJustification(), c.justification);
    EXPECT_EQ(block->GetAnchor(), c.anchor);
    // The option is the user's again once the contour is laid out.
    EXPECT_EQ(x->GetKeepLabelOrientation(), c.keep);
  }
}

TEST_F(SurfacePlotTest, TheContourBoxTakesTheProportionsOfItsArea) {
  make_chart(kHill);
  ASSERT_EQ(draw(24), VT_OK);
  VtChartPlot *plot = chart->GetPlot();
  const VtBox3f insets(VtPoint3f(300, 200, 0), VtPoint3f(100, 400, 0));
  // Plot rectangle width and height, in twips; whatever depth the box
  // comes with, it leaves as deep as the area is high for its width.
  const struct {
    float width, height, depth;
  } cases[] = {{9000, 7000, 0}, {16000, 4000, 5}, {4000, 12000, 1}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.width);
    const VtRect2f content(VtPoint2f(0, 0), VtPoint2f(c.width, c.height));
    const VtBox3f available(VtPoint3f(0, 0, 0), VtPoint3f(1, 1, c.depth));
    VtBox3f box;
    VtBox3f out;
    EXPECT_NE(painter()->FitBox(driver, content, plot, insets, &box, &out, available), 0);
    const float expected = (c.height - 600) / (c.width - 400);
    EXPECT_NEAR((box.max.z - box.min.z) / (box.max.x - box.min.x), expected, expected * 0.01f);
  }
  // A rectangle with no room left still answers, with a usable box.
  VtBox3f box;
  VtBox3f out;
  painter()->FitBox(driver, VtRect2f(VtPoint2f(0, 0), VtPoint2f(300, 300)), plot, insets, &box,
                    &out, VtBox3f(VtPoint3f(0, 0, 0), VtPoint3f(1, 1, 0)));
  EXPECT_FALSE(std::isnan(box.max.z - box.min.z));
}

// The flat box's frame is its floor: the base under the contour has no
// height, and the X and Z axes run along the floor's edges.
TEST_F(SurfacePlotTest, TheContourFrameIsTheFloorOfItsBox) {
  make_chart(kHill);
  ASSERT_EQ(draw(24), VT_OK);
  const VtBox3f box = painter()->GetPlotBox();
  const VtBox3f frame = painter()->GetFrameBox();
  ASSERT_GT(box.max.y, box.min.y);
  EXPECT_EQ(frame.min, box.min);
  EXPECT_EQ(frame.max, VtPoint3f(box.max.x, box.min.y, box.max.z));
  // The base drawn under the contour is that flat frame.
  ASSERT_FALSE(driver.boxes.empty());
  EXPECT_EQ(driver.boxes.front().min, frame.min);
  EXPECT_EQ(driver.boxes.front().max, frame.max);
  for (VtAxis *axis : {chart->GetPlot()->GetXAxis(), chart->GetPlot()->GetZAxis()}) {
    const VtPoint3f start = axis->GetLineTransform().TransformPoint3(VtPoint3f(0, 0, 0));
    EXPECT_NEAR(start.y, box.min.y, 1e-3f) << axis->GetId();
  }
}

// A 5 x 5 grid of 0..100: the contour's strip has one band per interval
// between levels, in the bands' own colours and order, labelled at every
// level but the top one; the surface's line legend has an entry for each
// of those levels.
TEST_F(SurfacePlotTest, TheLegendExplainsTheLevelsOfTheGrid) {
  std::vector<std::vector<std::string>> rows(5, std::vector<std::string>(5));
  for (int r = 0; r < 5; r++) {
    for (int c = 0; c < 5; c++) rows[r][c] = std::to_string((r * 5 + c) * 100 / 24);
  }
  make_chart(rows);
  ASSERT_EQ(draw(24), VT_OK);
  const int bands = desc().GetBandCount();
  ASSERT_GE(bands, 5);
  EXPECT_DOUBLE_EQ(desc().GetBandLevel(bands - 1), 100.0);
  auto band_at = [&](size_t at, int i) {
    return !driver.rects[at].Differs(desc().GetBandBrush(i));
  };
  size_t first = 0;
  while (first + bands <= driver.rects.size() && !band_at(first, 0)) first++;
  ASSERT_LE(first + bands, driver.rects.size());
  for (int i = 0; i < bands; i++) EXPECT_TRUE(band_at(first + i, i)) << i;
  for (int i = 0; i < desc().GetLastBand(); i++) {
    const std::string label = std::to_string(static_cast<int>(desc().GetLevel(i)));
    EXPECT_NE(std::find(driver.texts.begin(), driver.texts.end(), label), driver.texts.end())
        << label;
  }
  describe(0, 2);
  ASSERT_EQ(draw(23), VT_OK);
  const VtChartLegend *legend = chart->GetLegend();
  ASSERT_STREQ(legend->GetPainter()->GetClassName(), "VtCLineLegendPainter");
  EXPECT_GE(desc().GetLastBand(), 4);
  EXPECT_EQ(legend->entryCount, static_cast<uint32_t>(desc().GetLastBand()));
}

// The first point and the first series stand where the X and Z axes
// start: a grid high only there fills its top band in that corner of the
// floor, whatever the rotation, flat or in 3D.
TEST_F(SurfacePlotTest, TheGridLiesUnderItsAxesAtEveryRotation) {
  make_chart({{"100", "0", "0"}, {"0", "0", "0"}, {"0", "0", "0"}, {"0", "0", "0"}});
  desc().SetContourFlags(VT_CONTOUR_BANDS);
  // Type and rotation.
  const struct {
    int type;
    float rotation;
  } cases[] = {{24, 30}, {23, 30}, {23, 120}, {23, 210}, {23, 300}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.rotation);
    chart->SetRotation(c.rotation);
    ASSERT_EQ(draw(c.type), VT_OK);
    // The floor corner of the first point and series: along each axis's
    // run, where that axis starts.
    const VtAxis *axes[2] = {chart->GetPlot()->GetXAxis(), chart->GetPlot()->GetZAxis()};
    VtPoint3f corner(0, 0, 0);
    for (const VtAxis *axis : axes) {
      const VtPoint3f start = axis->GetLineTransform().TransformPoint3(VtPoint3f(0, 0, 0));
      const VtPoint3f on = axis->GetLineTransform().TransformPoint3(VtPoint3f(1, 0, 0));
      if (std::fabs(on.x - start.x) > std::fabs(on.z - start.z)) {
        corner.x = start.x;
      } else {
        corner.z = start.z;
      }
    }
    const int top = desc().GetBandCount() - 1;
    ASSERT_GT(top, 0);
    const VtBox3f box = painter()->GetPlotBox();
    int seen = 0;
    for (size_t i = 0; i < driver.fills.size(); i++) {
      if (driver.fills[i].Differs(desc().GetBandBrush(top))) continue;
      seen++;
      EXPECT_LT(std::fabs(driver.centres[i].x - corner.x), (box.max.x - box.min.x) / 2);
      EXPECT_LT(std::fabs(driver.centres[i].z - corner.z), (box.max.z - box.min.z) / 2);
    }
    EXPECT_GT(seen, 0);
  }
}

}  // namespace
}  // namespace vt_test
