// The chart commands' menu states by chart type and item selected, and
// format clauses on the items selected inside a chart, on charts of a
// real document without a window.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "charts/chart_glue.h"
#include "charts/chart_item_style.h"
#include "script/args.h"
#include "script/tests/arg_test_util.h"
#include "testsupport/fuzz_rounds.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/chart/chart.h"
#include "vt/chart/chart_legend.h"
#include "vt/chart/selection_classes.h"
#include "vt/chart/selection_item.h"
#include "vt/graphics/light.h"
#include "vt/graphics/render_driver.h"
#include "vt/graphics/view3.h"
#include "vt/plot/plot.h"
#include "vt/plot/series.h"
#include "vt/tests/grid_fixture.h"
#include "vt/tests/render_log.h"

namespace {

// Library chart types used here.
constexpr int kBar2d = 1, kLine2d = 3, kZBar3d = 12, kPie3d = 13;

class ChartMenuStyleTest : public vt_test::GridSheetTest {
 protected:
  void SetUp() override {
    GridSheetTest::SetUp();
    chart_glue_init();
    // Three series of four points in B2..D5, named in row 1.
    const char *names[] = {"North", "South", "East"};
    for (int c = 0; c < 3; c++) {
      enter(0, c + 1, names[c]);
      for (int r = 1; r <= 4; r++) enter(r, c + 1, std::to_string(r * (c + 1)));
    }
    chart_.Adopt(vt_new<VtChart>());
    VtDataGrid *grid = vt_new<VtDataGrid>();
    grid->SetSourceRange(GridRangeRecord{0, 4, 0, 3, doc_->current_sheet}, doc_);
    ASSERT_EQ(chart_->AttachDataGrid(grid), VT_OK);
    grid->Release();
    chart_->UpdateSeries();
  }
  void TearDown() override {
    chart_.Reset();
    GridSheetTest::TearDown();
  }

  void select(int kind, int index = -1, int point = -1) {
    ChartItemId id;
    id.kind = kind;
    id.index[0] = index;
    id.index[1] = point;
    ASSERT_EQ(chart_->SelectItem(id), VT_OK);
  }
  std::vector<uint8_t> states() {
    std::vector<uint8_t> s(512, 0);
    chart_glue_fill_menu_state(chart_.Get(), s.data());
    return s;
  }
  // The clause bounded by its end, as the dispatcher does.
  void apply(const ArgBlock &clause) {
    const uint8_t *saved = arg_block_end;
    arg_block_end = clause.end();
    chart_glue_apply_style(chart_.Get(), clause.data());
    arg_block_end = saved;
  }
  VtSeries *series(int n) { return vt_chart_series_at(chart_.Get(), n); }

  VtRef<VtChart> chart_;
};

TEST_F(ChartMenuStyleTest, TheChartTypeIsCheckedAndItsEntriesEnabled) {
  const struct {
    int type;
    int checked;
    uint8_t pie_entry;  // s[252]
    std::vector<int> enabled;
    std::vector<int> untouched;
  } cases[] = {
      {kBar2d, 111, 1, {112, 130, 248, 249, 167, 168, 175, 224, 225}, {164, 195}},
      {kPie3d, 123, 0, {111, 164, 195, 197}, {196, 223, 175, 224, 167}},
      {kLine2d, 112, 1, {111, 167, 169}, {164}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.type);
    chart_->SetChartType(c.type);
    const std::vector<uint8_t> s = states();
    EXPECT_EQ(s[c.checked], 3);
    EXPECT_EQ(s[252], c.pie_entry);
    for (int e : c.enabled) EXPECT_EQ(s[e] & 1, 1) << e;
    for (int e : c.untouched) EXPECT_EQ(s[e], 0) << e;
  }
}

TEST_F(ChartMenuStyleTest, ManualLayoutKeepsTheSectionEntriesOfTheZClusteredBars) {
  // The z-clustered bars check entry 140, which the footnote rule writes
  // again unless the chart is laid out by hand.
  chart_->SetChartType(kZBar3d);
  chart_->SetManualLayout(0);
  EXPECT_EQ(states()[140], chart_->GetFootnote()->IsShown() != 0 ? 1 : 0);
  EXPECT_EQ(states()[136], 1);
  chart_->SetManualLayout(-1);
  const std::vector<uint8_t> s = states();
  EXPECT_EQ(s[140], 3);
  EXPECT_EQ(s[131], 0) << "the title entries stay as they were";
  EXPECT_EQ(s[187], 0);
}

// A chart is made with the library's section editing on; that is not
// the host's manual layout, which alone keeps the section entries.
TEST_F(ChartMenuStyleTest, ANewChartGetsItsSectionEntries) {
  ASSERT_NE(chart_->IsLayoutEditing(), 0);
  chart_->GetLegend()->SetShown(-1);
  const std::vector<uint8_t> s = states();
  EXPECT_EQ(s[187], 1) << "the legend's hide entry";
  EXPECT_EQ(s[136], 1) << "the title from cells";
  EXPECT_EQ(s[166], 2) << "checked: the chart is laid out automatically";
}

TEST_F(ChartMenuStyleTest, TheSelectedItemDecidesItsEntriesAndASecondCallChangesNothing) {
  chart_->SetChartType(kLine2d);
  const struct {
    int kind;
    int index;
    std::vector<std::pair<int, int>> expected;  // entry, state
  } cases[] = {
      {VT_ITEM_SERIES, 1, {{155, 1}, {156, 1}, {157, 1}, {158, 1}, {160, 1}, {161, 1}, {162, 1}}},
      {VT_ITEM_AXIS,
       1,
       {{146, 1}, {147, 3}, {148, 1}, {150, 1}, {151, 1}, {152, 1}, {153, 3}, {155, 0}}},
      // The category axis: no scale entries, the rest as any axis.
      {VT_ITEM_AXIS, 0, {{146, 1}, {147, 0}, {150, 1}, {151, 1}, {152, 1}, {155, 0}}},
      {VT_ITEM_TITLE, -1, {{50, 1}, {161, 1}, {146, 0}, {151, 0}, {155, 0}}},
      {VT_ITEM_PLOT, -1, {{50, 0}, {146, 0}, {151, 0}, {155, 0}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.kind);
    select(c.kind, c.index);
    std::vector<uint8_t> s = states();
    for (const auto &[entry, state] : c.expected) EXPECT_EQ(s[entry], state) << entry;
    std::vector<uint8_t> again = s;
    chart_glue_fill_menu_state(chart_.Get(), again.data());
    EXPECT_EQ(again, s);
  }
}

// The format menu's fill entries (40 to 49) follow an item with a fill,
// its font entries (50, 51, 53 to 67) one with text; the whole chart
// counts when nothing inside it is selected.
TEST_F(ChartMenuStyleTest, TheFormatEntriesFollowWhatTheSelectedItemHas) {
  chart_->SetChartType(kBar2d);
  const struct {
    int kind;
    int index;
    bool fill, text;
  } cases[] = {
      {-1, -1, true, false},           {VT_ITEM_TITLE, -1, true, true},
      {VT_ITEM_PLOT, -1, true, false}, {VT_ITEM_SERIES, 1, true, false},
      {VT_ITEM_AXIS, 1, false, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.kind);
    if (c.kind >= 0) select(c.kind, c.index);
    const std::vector<uint8_t> s = states();
    for (int e : {40, 45, 49}) EXPECT_EQ(s[e], c.fill ? 1 : 0) << e;
    for (int e : {50, 51, 53, 59, 67}) EXPECT_EQ(s[e], c.text ? 1 : 0) << e;
    EXPECT_EQ(s[52], 0) << "no font is checked";
  }
}

TEST_F(ChartMenuStyleTest, AHiddenSeriesAndAnAxisOnAPieAreShownAsSuch) {
  chart_->SetChartType(kBar2d);
  series(0)->SetHidden(-1);
  select(VT_ITEM_SERIES, 0);
  EXPECT_EQ(states()[157], 3);
  chart_->SetChartType(kPie3d);
  select(VT_ITEM_AXIS, 1);
  EXPECT_EQ(states()[146], 0) << "a pie has no axis entries";
}

TEST_F(ChartMenuStyleTest, OnlyRowAndColumnOrientationsCheckAnEntry) {
  chart_->SetChartType(kBar2d);
  const int orientation = chart_->GetDataGrid()->GetOrientation();
  const std::vector<uint8_t> s = states();
  ASSERT_TRUE(orientation == 0 || orientation == 1);
  EXPECT_EQ(s[170 + orientation], 3);
  EXPECT_EQ(s[171 - orientation], 1);
  EXPECT_EQ(s[169], 3) << "no series stacked";
  EXPECT_EQ(s[168], 1);
  // A grid about to be cut anew (-2) checks nothing, nor reaches the
  // stacking entries, which a pie leaves alone.
  chart_->SetChartType(kPie3d);
  chart_->GetDataGrid()->ForgetOrientation();
  const std::vector<uint8_t> pie = states();
  EXPECT_EQ(pie[168], 0);
  EXPECT_EQ(pie[169], 0);
  EXPECT_EQ(pie[170], 1);
  EXPECT_EQ(pie[171], 1);
}

TEST_F(ChartMenuStyleTest, WithNothingSelectedAFillChangesTheWholeChartsBackdrop) {
  const struct {
    int pattern;
    int16_t stored;
  } cases[] = {{40, 1}, {-1, 38}, {5, 5}};
  for (const auto &c : cases) {
    chart_->ClearSelections();
    apply(ArgBlock().raw({0, 2}).number(c.pattern));
    EXPECT_EQ(chart_->GetBackdrop().fill.brush.pattern, c.stored) << c.pattern;
  }
  chart_->ClearSelections();
  apply(ArgBlock().raw({0, 0}).number(0x0000ff));
  EXPECT_EQ(chart_->GetBackdrop().fill.brush.foreground.GetRed(), 255);
  EXPECT_EQ(chart_->GetBackdrop().fill.brush.foreground.GetGreen(), 0);
}

TEST_F(ChartMenuStyleTest, AMarkerClauseChangesOnlyTheSelectedSeries) {
  const struct {
    int shape;
    float symbol;
  } cases[] = {{17, 1}, {-3, 13}, {4, 4}};
  const float other = series(0)->GetPointMarker(-1).symbol;
  select(VT_ITEM_SERIES, 1);
  for (const auto &c : cases) {
    apply(ArgBlock().raw({6, 3}).number(c.shape));
    EXPECT_EQ(series(1)->GetPointMarker(-1).symbol, c.symbol) << c.shape;
  }
  apply(ArgBlock().raw({6, 2}).number(300));
  EXPECT_EQ(series(1)->GetPointMarker(-1).size, 300);
  EXPECT_EQ(series(0)->GetPointMarker(-1).symbol, other);
}

TEST_F(ChartMenuStyleTest, RotationElevationAndViewpointKeepTheirLimits) {
  chart_->SetChartType(kZBar3d);
  chart_->SetRotation(45.7f);
  apply(ArgBlock().raw({7, 0, 1}).number(30));
  EXPECT_FLOAT_EQ(chart_->GetRotation(), 75);
  apply(ArgBlock().raw({7, 1, 0}).number(120));
  EXPECT_FLOAT_EQ(chart_->GetElevation(), 90);
  apply(ArgBlock().raw({7, 2}).number(2000));
  apply(ArgBlock().raw({7, 3}).number(-50));
  const VtPoint3f view = chart_->GetPlot()->GetView().GetViewPoint();
  EXPECT_FLOAT_EQ(view.z, 10.01f);
  EXPECT_FLOAT_EQ(view.x, 0);
}

TEST_F(ChartMenuStyleTest, ALightTableGivesASourceForEachCompleteRow) {
  chart_->SetChartType(kZBar3d);
  const VtLight3 &light = chart_->GetPlot()->GetLight();
  // F1..I2: two lights, x, y, z and the intensity in percent.
  const char *table[2][4] = {{"1", "2", "3", "50"}, {"0", "0", "1", "100"}};
  for (int r = 0; r < 2; r++)
    for (int c = 0; c < 4; c++) enter(r, 5 + c, table[r][c]);
  apply(ArgBlock().raw({11, 1}).expr("indirect(\"F1..I2\")"));
  ASSERT_EQ(light.GetLightCount(), 2);
  EXPECT_FLOAT_EQ(light.GetLight(0)->GetIntensity(), 0.5f);
  const VtVector3f &d = light.GetLight(0)->GetDirection();
  EXPECT_FLOAT_EQ(d.x, -1) << "x and y negated";
  EXPECT_FLOAT_EQ(d.y, -2);
  EXPECT_FLOAT_EQ(d.z, 3);
  // The item style gives each light back as its row of the table.
  ChartItemStyle style;
  chart_glue_get_item_style(chart_.Get(), &style);
  ASSERT_NE(style.light, nullptr);
  ASSERT_EQ(style.light->light_count, 2);
  for (int r = 0; r < 2; r++) {
    const LightEntry &e = style.light->lights[r];
    EXPECT_EQ((std::vector<double>{e.x, e.y, e.z, e.intensity}),
              (std::vector<double>{std::stod(table[r][0]), std::stod(table[r][1]),
                                   std::stod(table[r][2]), std::stod(table[r][3])}))
        << r;
  }
  apply(ArgBlock().raw({11, 1}).expr("indirect(\"F1..I1\")"));
  EXPECT_EQ(light.GetLightCount(), 1) << "one row of four";
  // A text in the last row leaves no light at all.
  enter(1, 6, "far");
  apply(ArgBlock().raw({11, 1}).expr("indirect(\"F1..I2\")"));
  EXPECT_EQ(light.GetLightCount(), 0);
}

// How bright the drawing lights each of a box's six faces under `light`,
// in a turned and raised 3D view of the recording driver.
std::vector<int> lit_faces(const VtLight3 &light) {
  vt_test::RenderLog log;
  VtRenderDriver render(&VtNullTextDriver::Instance, &log);
  render.SetView2D(VtPoint2f(0, 0), VtPoint2f(0, 0), VtPoint2f(1440, 1440));
  VtView3 view;
  view.Set(0, 30, 20, VtPoint3f(0.5f, 0.5f, 2.0f), 0);
  VtBox3f data(VtPoint3f(0, 0, 0), VtPoint3f(1000, 1000, 1000));
  VtBox3f outer = data;
  render.SetView3D(view, VtRect2f(VtPoint2f(0, 0), VtPoint2f(5760, 5760)), 0, nullptr, data, outer);
  render.SetLight(light);
  std::vector<int> faces;
  for (int i = 0; i < kVtFaceCount; i++) faces.push_back(render.GetFaceIntensity(i));
  return faces;
}

// A light from the table lights the drawn faces from where its row says:
// (x, y, z) shines along (-x, -y, z). A row naming the light from one
// side lights the faces as a library light along that direction does,
// and not as one from the side next to it.
TEST_F(ChartMenuStyleTest, TheLightTableLightsTheDrawnFacesFromWhereItsRowSays) {
  chart_->SetChartType(kZBar3d);
  VtLight3 &light = chart_->GetPlot()->GetLight();
  auto direct = [&](const VtVector3f &direction) {
    light.Clear();
    light.SetAmbient(0.2f);
    light.AddLight(direction, 0.8f);
    return lit_faces(light);
  };
  const std::vector<int> along_x = direct(VtVector3f(-1, 0, 0.5f));
  const std::vector<int> along_y = direct(VtVector3f(0, -1, 0.5f));
  ASSERT_NE(along_x, along_y) << "the two sides light the faces apart";
  const char *row[] = {"1", "0", "0.5", "80"};
  for (int c = 0; c < 4; c++) enter(0, 5 + c, row[c]);
  apply(ArgBlock().raw({11, 1}).expr("indirect(\"F1..I1\")"));
  ASSERT_EQ(light.GetLightCount(), 1);
  EXPECT_EQ(lit_faces(light), along_x);
}

TEST_F(ChartMenuStyleTest, TheLightTakesItsLevelsAndAPlainNumberLeavesNoSources) {
  chart_->SetChartType(kZBar3d);
  VtChartPlot *plot = chart_->GetPlot();
  apply(ArgBlock().raw({11, 0}).number(3));
  EXPECT_FLOAT_EQ(plot->GetLight().GetAmbient(), 1);
  apply(ArgBlock().raw({11, 2}).number(0.25));
  EXPECT_FLOAT_EQ(plot->GetLight().GetEdgeShade(), 0.25f);
  ASSERT_GT(plot->GetLight().GetLightCount(), 0);
  apply(ArgBlock().raw({11, 1}).number(7));
  EXPECT_EQ(plot->GetLight().GetLightCount(), 0);
  apply(ArgBlock().raw({12, 0}).number(7));
  apply(ArgBlock().raw({11, 9}).number(7));
  EXPECT_FLOAT_EQ(plot->GetLight().GetAmbient(), 1) << "unknown groups change nothing";
}

TEST_F(ChartMenuStyleTest, TheStyleOfEachKindOfItem) {
  chart_->SetChartType(kZBar3d);
  const struct {
    int kind;
    int index;
    bool pen, brush, backdrop, font, marker;
  } cases[] = {
      {VT_ITEM_AXIS, 1, true, false, false, false, false},
      {VT_ITEM_SERIES, 0, true, true, false, false, true},
      {VT_ITEM_TITLE, -1, true, true, true, true, false},
      {VT_ITEM_PLOT, -1, true, true, true, false, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.kind);
    select(c.kind, c.index);
    ChartItemStyle style;
    chart_glue_get_item_style(chart_.Get(), &style);
    EXPECT_EQ(style.pen != nullptr, c.pen);
    EXPECT_EQ(style.brush != nullptr, c.brush);
    EXPECT_EQ(style.backdrop != nullptr, c.backdrop);
    EXPECT_EQ(style.font != nullptr, c.font);
    EXPECT_EQ(style.marker != nullptr, c.marker);
    EXPECT_EQ(style.spare, nullptr);
    ASSERT_NE(style.view, nullptr);
    ASSERT_NE(style.light, nullptr);
    EXPECT_EQ(style.light->light_count, chart_->GetPlot()->GetLight().GetLightCount());
  }
  chart_->ClearSelections();
  apply(ArgBlock().raw({1, 0}).number(60));
  ChartItemStyle style;
  chart_glue_get_item_style(chart_.Get(), &style);
  ASSERT_NE(style.backdrop, nullptr) << "the whole chart";
  EXPECT_EQ(style.pen->width, 60);
}

// Format clauses come from scripts: any bytes, on any item selected,
// change the chart at most and read nothing past the clause.
TEST_F(ChartMenuStyleTest, RandomClausesOnRandomItemsStayInsideTheClause) {
  std::mt19937 random(86);
  const int kinds[] = {VT_ITEM_CHART, VT_ITEM_TITLE, VT_ITEM_PLOT,  VT_ITEM_SERIES,
                       VT_ITEM_POINT, VT_ITEM_AXIS,  VT_ITEM_LEGEND};
  chart_->SetChartType(kZBar3d);
  FuzzBudget budget(200);
  for (int round = 0; budget.more(round); round++) {
    const int kind = kinds[random() % std::size(kinds)];
    chart_->ClearSelections();
    if (kind != VT_ITEM_CHART) select(kind, static_cast<int>(random() % 2), 0);
    ArgBlock clause;
    clause.byte(static_cast<int>(random() % 13)).byte(static_cast<int>(random() % 7));
    const int length = static_cast<int>(random() % 6);
    for (int i = 0; i < length; i++) {
      // Small bytes are items of their own (0x80 + n); the rest anything.
      clause.byte(static_cast<int>(random() % 2 == 0 ? 0x80 + random() % 40 : random() % 256));
    }
    apply(clause);
    ChartItemStyle style;
    chart_glue_get_item_style(chart_.Get(), &style);
  }
  EXPECT_LE(chart_->GetElevation(), 90);
}

}  // namespace
