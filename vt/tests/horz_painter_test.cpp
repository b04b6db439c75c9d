// The horizontal bar and Gantt plot painters over a real data grid,
// through a recording render driver: which painter and axis painters
// each type gets, the value axis laid across the plot, the rotation held
// within 90 degrees, the base slab and walls turned with the box, the
// box as wide as the vertical bars' box in every view with each label
// beside its bar, the ticks on the axis line while the labels stand aside,
// value labels spaced for the screen's full-size text, the selection
// outline, and charts with odd data.
#include "vt/plot/horz_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <typeinfo>

#include "vt/chart/axis.h"
#include "vt/chart/axis_placement.h"
#include "vt/chart/category_axis.h"
#include "vt/chart/date_axis.h"
#include "vt/chart/item_tag.h"
#include "vt/chart/value_axis.h"
#include "vt/plot/method_set.h"
#include "vt/plot/painter_choice.h"
#include "vt/plot/series.h"
#include "vt/tests/painter_fixture.h"

namespace vt_test {
namespace {

class HorzPainterTest : public PainterChartTest {
 protected:
  // A 3D horizontal bar chart with base height 300 and wall width 200;
  // its plot.
  VtChartPlot *walled_chart(int categories) {
    make_chart(categories, 2);
    chart->SetChartType(10);
    VtChartPlot *plot = chart->GetPlot();
    plot->SetBaseHeight(300);
    plot->SetWallWidth(200);
    return plot;
  }
  // The painter's outline after BuildWallOutline.
  struct OutlineProbe : VtHorzBar3dPlot {
    using VtChartPlotPainter::outline;
  };
};

const char *painter_class(const VtAxis *axis) {
  return axis->GetPainter() != nullptr ? axis->GetPainter()->GetClassName() : "none";
}

TEST_F(HorzPainterTest, EachTypeGetsItsPainterAndAxisPainters) {
  make_chart(3, 2);
  // Type; painter class; 3D; Y and second Y painters; second Y mirrors
  // Y; Z painter; Y's automatic range includes zero.
  const struct {
    int type;
    const char *name;
    bool is3d;
    const char *y, *second;
    int mirror;
    const char *z;
    int zero;
  } cases[] = {
      {11, "VtHorzBar2dPlot", false, "VtValueAxis", "none", 0, "none", -1},
      {21, "VtGantt2dPlot", false, "VtDateAxis", "none", 0, "none", 0},
      {10, "VtHorzBar3dPlot", true, "VtValueAxis", "VtValueAxis", -1, "VtZClusteredAxis", -1},
      {22, "VtGantt3dPlot", true, "VtDateAxis", "VtDateAxis", -1, "VtZClusteredAxis", 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.type);
    chart->SetChartType(c.type);
    ASSERT_NE(painter(), nullptr);
    EXPECT_STREQ(painter()->GetClassName(), c.name);
    EXPECT_EQ(painter()->Is3D(), c.is3d);
    EXPECT_EQ(vt_turned_painter_class(c.type), painter()->GetClassInfo());
    const VtChartPlot *plot = chart->GetPlot();
    EXPECT_STREQ(painter_class(plot->GetXAxis()), "VtCategoryAxis");
    EXPECT_STREQ(painter_class(plot->GetYAxis()), c.y);
    EXPECT_STREQ(painter_class(plot->GetSecondYAxis()), c.second);
    EXPECT_EQ(plot->GetSecondYAxis()->IsPlainStyle(), c.mirror);
    EXPECT_STREQ(painter_class(plot->GetZAxis()), c.z);
    EXPECT_EQ(plot->GetYAxis()->GetIncludeZero(), c.zero);
    EXPECT_EQ(plot->GetXAxis()->GetIncludeZero(), 0);
  }
  for (int type : {-1, 0, 1, 12, 13, 16, 19, 23, kVtChartTypeCount})
    EXPECT_EQ(vt_turned_painter_create(type), nullptr) << type;
}

TEST_F(HorzPainterTest, TheAxisPlacementFollowsDimensionAndProjection) {
  make_chart(3, 2);
  VtBox3f a, b, c, d;
  // Type, projection, the placement class expected.
  const struct {
    int type, projection;
    const std::type_info &placement;
  } cases[] = {
      {11, 0, typeid(VtHorzAxisPlacement)},        {11, 1, typeid(VtHorzAxisPlacement)},
      {21, 0, typeid(VtHorzAxisPlacement)},        {10, 0, typeid(VtHorz3dAxisPlacement)},
      {10, 2, typeid(VtHorz3dAxisPlacement)},      {10, 1, typeid(VtHorzObliqueAxisPlacement)},
      {22, 1, typeid(VtHorzObliqueAxisPlacement)},
  };
  for (const auto &k : cases) {
    chart->SetChartType(k.type);
    VtAxisPlacement *made = painter()->CreateAxisPlacement(k.projection, &a, &b, &c, &d);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(typeid(*made), k.placement) << k.type << " projection " << k.projection;
    vt_delete(made);
  }
}

TEST_F(HorzPainterTest, CategoriesRunUpTheSideAndValuesAcross) {
  make_chart(4, 2);
  for (int type : {11, 21}) {
    draw(type);
    const VtChartPlot *plot = chart->GetPlot();
    const VtBox3f box = painter()->GetPlotBox();
    EXPECT_EQ(plot->GetXAxis()->GetDirection(), 1) << type;
    EXPECT_EQ(plot->GetYAxis()->GetDirection(), 0) << type;
    EXPECT_NEAR(plot->GetXAxis()->GetLength(), box.max.y - box.min.y, 1) << type;
    EXPECT_NEAR(plot->GetYAxis()->GetLength(), box.max.x - box.min.x, 1) << type;
  }
}

TEST_F(HorzPainterTest, TheWallIsFilledBeforeTheBars) {
  make_chart(3, 1);
  chart->SetChartType(11);
  chart->GetPlot()->SetWallBrush(VtBrush::Solid(VtColor(240, 0, 240)));
  draw(11);
  EXPECT_TRUE(std::any_of(driver.opened.begin(), driver.opened.end(),
                          [](const auto &o) { return o.first == VT_TAG_PLOT_INNER; }));
  size_t wall = log.calls.size();
  size_t firstBar = log.calls.size();
  for (size_t i = 0; i < log.calls.size(); i++) {
    const DeviceCallLog &call = log.calls[i];
    if (call.kind != "rect" && call.kind != "path") continue;
    const VtColor &c = call.brush.background;
    if (c.GetRed() == 240 && c.GetBlue() == 240 && c.GetGreen() == 0) {
      wall = std::min(wall, i);
    } else if (!call.brush.IsEmpty() && i > wall) {
      firstBar = std::min(firstBar, i);
    }
  }
  ASSERT_LT(wall, log.calls.size());
  EXPECT_LT(wall, firstBar);
  // The bars lie across: wider than they are high.
  const DeviceCallLog &bar = log.calls[firstBar];
  ASSERT_FALSE(bar.rings.empty());
  float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
  for (const VtPoint2f &p : bar.rings[0]) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    bottom = std::min(bottom, p.y);
    top = std::max(top, p.y);
  }
  EXPECT_GT(right - left, top - bottom);
}

TEST_F(HorzPainterTest, TheRotationStaysWithinNinetyDegrees) {
  make_chart(3, 2);
  // Asked, shown.
  const struct {
    float asked, shown;
  } cases[] = {{200, 20}, {90, 0}, {45, 45}, {-30, 60}, {400, 40}};
  for (const auto &c : cases) {
    chart->SetChartType(10);
    chart->SetRotation(c.asked);
    EXPECT_FLOAT_EQ(chart->GetRotation(), c.shown) << c.asked;
  }
  // A rotation left from a bar chart is brought into range by the layout.
  chart->SetChartType(0);
  chart->SetRotation(200);
  ASSERT_FLOAT_EQ(chart->GetRotation(), 200);
  draw(10);
  EXPECT_FLOAT_EQ(chart->GetRotation(), 20);
}

TEST_F(HorzPainterTest, TheBaseSlabAndWallsTurnWithTheBox) {
  VtChartPlot *plot = walled_chart(4);
  // In every projection the base slab stands at the box's left, where
  // the bars start (its max x at the box's min x), the floor under the
  // box and the back wall behind the series.
  for (int projection : {0, 1, 2}) {
    SCOPED_TRACE(projection);
    plot->SetDisplayOption(projection);
    draw(10);
    const VtBox3f box = painter()->GetPlotBox();
    const VtBox3f frame = painter()->GetFrameBox();
    EXPECT_NEAR(frame.min.y, box.min.y - 200, 0.5);
    EXPECT_NEAR(frame.min.x, box.min.x - 300, 0.5);
    EXPECT_NEAR(frame.max.x, box.min.x, 0.5);
    EXPECT_NEAR(frame.max.z, box.max.z + 200, 0.5);
    EXPECT_NEAR(frame.min.z, box.min.z, 0.5);
  }
}

TEST_F(HorzPainterTest, ExtentsAndThicknessGoToTheTurnedComponents) {
  make_chart(3, 2);
  chart->SetChartType(10);
  auto *horz = painter_as<VtHorzBar3dPlot>();
  ASSERT_NE(horz, nullptr);
  // Z axis direction; the components of width, height and depth.
  const struct {
    int zDirection;
    VtPoint3f expected;
  } extents[] = {{2, VtPoint3f(2, 1, 3)}, {0, VtPoint3f(3, 1, 2)}};
  for (const auto &e : extents) {
    VtPoint3f point;
    float *width = nullptr, *height = nullptr, *depth = nullptr;
    horz->GetExtentComponents(&point, e.zDirection, &width, &height, &depth);
    *width = 1;
    *height = 2;
    *depth = 3;
    EXPECT_EQ(point.x, e.expected.x) << e.zDirection;
    EXPECT_EQ(point.y, e.expected.y) << e.zDirection;
    EXPECT_EQ(point.z, e.expected.z) << e.zDirection;
  }
  VtChartPlot *plot = chart->GetPlot();
  plot->SetBaseHeight(300);
  plot->SetWallWidth(200);
  // Projection; thickness box min, max.
  const struct {
    int projection;
    VtPoint3f min, max;
  } thickness[] = {{0, VtPoint3f(300, 200, 0), VtPoint3f(0, 0, 200)},
                   {1, VtPoint3f(300, 200, 0), VtPoint3f(0, 0, 200)}};
  for (const auto &t : thickness) {
    plot->GetView().SetProjection(t.projection);
    const VtBox3f box = horz->GetThicknessBox(plot);
    EXPECT_EQ(box.min.x, t.min.x) << t.projection;
    EXPECT_EQ(box.min.y, t.min.y) << t.projection;
    EXPECT_EQ(box.min.z, t.min.z) << t.projection;
    EXPECT_EQ(box.max.x, t.max.x) << t.projection;
    EXPECT_EQ(box.max.y, t.max.y) << t.projection;
    EXPECT_EQ(box.max.z, t.max.z) << t.projection;
  }
}

TEST_F(HorzPainterTest, TheWallOutlineIsAnLInTheSideFace) {
  VtRef<OutlineProbe> probe;
  probe.Adopt(vt_new<OutlineProbe>());
  const VtBox3f plotBox(VtPoint3f(0, 0, 0), VtPoint3f(100, 50, 30));
  const VtBox3f outer(VtPoint3f(-10, -5, 0), VtPoint3f(120, 50, 40));
  // Projection; the six points in the right face: u (the box's z) along
  // x to uOut, v along y to vOut, u to uIn, v back by vIn, u to 0.
  const struct {
    int projection;
    VtPoint2f points[6];
  } cases[] = {
      {0, {{0, 0}, {30, 0}, {30, 50}, {40, 50}, {40, -5}, {0, -5}}},
      {1, {{0, 0}, {30, 0}, {30, 50}, {40, 50}, {40, -5}, {0, -5}}},
  };
  for (const auto &c : cases) {
    probe->BuildWallOutline(plotBox, outer, c.projection);
    ASSERT_EQ(probe->outline.GetCount(), 6u) << c.projection;
    for (uint32_t i = 0; i < 6; i++) {
      EXPECT_EQ(probe->outline.GetPoint(i).x, c.points[i].x) << c.projection << " " << i;
      EXPECT_EQ(probe->outline.GetPoint(i).y, c.points[i].y) << c.projection << " " << i;
    }
  }
}

TEST_F(HorzPainterTest, TheSelectionOutlineTakesSixCornersInEveryProjection) {
  VtChartPlot *plot = walled_chart(3);
  for (int projection : {0, 1}) {
    SCOPED_TRACE(projection);
    plot->SetDisplayOption(projection);
    draw(10);
    auto *horz = painter_as<VtHorzBar3dPlot>();
    const VtBox3f b = horz->GetFrameBox();
    const VtBox3f p = horz->GetPlotBox();
    VtPoint3f corners[6];
    horz->GetOutlineCorners(corners);
    // The base slab's left and the plot box's right, in every view.
    const VtPoint3f expected[6] = {{b.min.x, b.max.y, b.max.z}, {p.max.x, b.max.y, b.max.z},
                                   {p.max.x, b.min.y, b.max.z}, {p.max.x, b.min.y, b.min.z},
                                   {b.min.x, b.min.y, b.min.z}, {b.min.x, b.max.y, b.min.z}};
    for (int i = 0; i < 6; i++) {
      EXPECT_EQ(corners[i].x, expected[i].x) << i;
      EXPECT_EQ(corners[i].y, expected[i].y) << i;
      EXPECT_EQ(corners[i].z, expected[i].z) << i;
    }
    VtPath2i path;
    plot->AddInnerHandles(&driver, &path);
    ASSERT_EQ(path.GetCount(), 6u);
    const VtPoint2f first = driver.ProjectPoint3(corners[0]);
    EXPECT_NEAR(path.GetPoint(0).x, first.x, 1);
    EXPECT_NEAR(path.GetPoint(0).y, first.y, 1);
  }
}

// The screen extent of the points of the calls that pass `keep`.
template <typename Keep>
VtRect2f extent_of(const std::vector<DeviceCallLog> &calls, Keep keep) {
  VtRect2f r(VtPoint2f(1e9f, 1e9f), VtPoint2f(-1e9f, -1e9f));
  for (const DeviceCallLog &call : calls) {
    if (!keep(call)) continue;
    for (const auto &ring : call.rings) {
      for (const VtPoint2f &p : ring) {
        r.min = VtPoint2f(std::min(r.min.x, p.x), std::min(r.min.y, p.y));
        r.max = VtPoint2f(std::max(r.max.x, p.x), std::max(r.max.y, p.y));
      }
    }
  }
  return r;
}

// The screen extent of the box's eight corners as the driver projects
// them.
VtRect2f projected(VtRenderDriverBase &driver, const VtBox3f &b) {
  VtRect2f seen(VtPoint2f(1e9f, 1e9f), VtPoint2f(-1e9f, -1e9f));
  for (int i = 0; i < 8; i++) {
    const VtPoint2f p = driver.ProjectPoint3(
        VtPoint3f(i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z));
    seen.min = VtPoint2f(std::min(seen.min.x, p.x), std::min(seen.min.y, p.y));
    seen.max = VtPoint2f(std::max(seen.max.x, p.x), std::max(seen.max.y, p.y));
  }
  return seen;
}

// A hue for each category (red, green, blue, yellow: a face's shade
// keeps which channels are lit).
const VtColor kCategoryHues[] = {VtColor(255, 0, 0), VtColor(0, 255, 0), VtColor(0, 0, 255),
                                 VtColor(255, 255, 0)};

bool lit_as(const VtColor &shade, const VtColor &hue) {
  const bool r = shade.GetRed() != 0, g = shade.GetGreen() != 0, b = shade.GetBlue() != 0;
  return (r || g || b) && r == (hue.GetRed() != 0) && g == (hue.GetGreen() != 0) &&
         b == (hue.GetBlue() != 0);
}

TEST_F(HorzPainterTest, TheBoxFillsThePlotAndEachLabelStandsBesideItsBar) {
  // The first series, in the back row, in the categories' hues; the
  // second grey.
  make_chart(4, 2);
  auto *first = static_cast<VtSeries *>(chart->GetSeriesArray()->GetAt(0));
  for (int c = 0; c < 4; c++)
    ASSERT_EQ(first->SetPointBrush(c, VtBrush::Solid(kCategoryHues[c])), VT_OK);
  static_cast<VtSeries *>(chart->GetSeriesArray()->GetAt(1))
      ->SetBrush(VtBrush::Solid(VtColor(128, 128, 128)));
  VtChartPlot *plot = chart->GetPlot();
  // Perspective and parallel views.
  for (int projection : {0, 2}) {
    plot->SetDisplayOption(projection);
    // Every turn a user reaches comes to 0..89 degrees; the Gantt chart
    // is held to the views whose values run near across.
    const struct {
      float rotation;
      bool gantt;
    } views[] = {{0, true},  {30, true},   {45, false},  {60, false}, {80, false},
                 {90, true}, {120, false}, {150, false}, {210, true}, {300, false}};
    for (const auto [rotation, gantt] : views) {
      for (float elevation : {10.0f, 30.0f, 60.0f}) {
        // The vertical 3D bars' box under the same view, for its width.
        chart->SetChartType(0);
        chart->SetRotation(rotation);
        chart->SetElevation(elevation);
        draw_now();
        const VtRect2f content = plot->GetContentRect(driver);
        const float vertical = projected(driver, painter()->GetPlotBox()).Width();
        for (int type : {10, 22}) {
          if (type == 22 && !gantt) continue;
          SCOPED_TRACE(::testing::Message()
                       << "type " << type << " projection " << projection << " rotation "
                       << rotation << " elevation " << elevation);
          draw(type);
          const VtRect2f seen = projected(driver, painter()->GetPlotBox());
          if (std::fmod(rotation, 90.0f) <= 30.0f) {
            // The values run across: the box is nearly as wide as the
            // vertical bars' box, or wider, and takes half the plot's
            // width.
            EXPECT_GT(seen.Width(), 0.5f * content.Width());
            EXPECT_GE(seen.Width(), 0.9f * vertical);
            EXPECT_GT(seen.Height(), 0.4f * content.Height());
          } else {
            // The values run into the depth: the box stands narrower, and
            // the drawing fills the plot's height or width.
            const VtRect2f drawn = extent_of(log.calls, [](const DeviceCallLog &call) {
              return call.kind == "path" || call.kind == "box";
            });
            EXPECT_GE(std::max(drawn.Height() / content.Height(), drawn.Width() / content.Width()),
                      0.9f);
            EXPECT_GT(seen.Width(), 0.2f * content.Width());
          }
          VtRect2f bars[4];
          for (int c = 0; c < 4; c++) {
            const VtRect2f bar = extent_of(log.calls, [&](const DeviceCallLog &call) {
              return call.kind == "path" && !call.brush.IsEmpty() &&
                     lit_as(call.brush.background, kCategoryHues[c]);
            });
            ASSERT_LT(bar.min.y, bar.max.y) << "C" << c + 1 << " has no bars";
            // The bars lie in the box.
            EXPECT_GE(bar.min.x, seen.min.x - 1) << c;
            EXPECT_LE(bar.max.x, seen.max.x + 1) << c;
            EXPECT_GE(bar.min.y, seen.min.y - 1) << c;
            EXPECT_LE(bar.max.y, seen.max.y + 1) << c;
            bars[c] = bar;
          }
          // Where category k's bars start: the middle of their row of
          // series at the value axis's zero, the box's left face (C1 at
          // the top); and how wide the series' depth shows there.
          const VtBox3f box = painter()->GetPlotBox();
          auto slot_y = [&](int k) { return box.max.y - (k + 0.5f) * (box.max.y - box.min.y) / 4; };
          auto start_of = [&](int k) {
            return driver.ProjectPoint3(
                VtPoint3f(box.min.x, slot_y(k), (box.min.z + box.max.z) / 2));
          };
          const float depth =
              std::fabs(driver.ProjectPoint3(VtPoint3f(box.min.x, slot_y(0), box.max.z)).x -
                        driver.ProjectPoint3(VtPoint3f(box.min.x, slot_y(0), box.min.z)).x);
          for (int c = 0; c < 4; c++) {
            // Each label at the left of its category's bar, clear of it;
            // where the bars start at zero (a Gantt bar floats), near it
            // and nearer its start than any other's.
            const std::string name = "C" + std::to_string(c + 1);
            const VtRect2f label = extent_of(log.calls, [&](const DeviceCallLog &call) {
              return call.kind == "box" && call.text == name;
            });
            ASSERT_LT(label.min.y, label.max.y) << name;
            EXPECT_LE(label.max.x, bars[c].min.x + 1) << name;
            // Whole inside the plot area: the layout leaves room for
            // labels standing aside.
            EXPECT_GE(label.min.x, content.min.x - 1) << name;
            EXPECT_LE(label.max.x, content.max.x + 1) << name;
            EXPECT_GE(label.min.y, content.min.y - 1) << name;
            EXPECT_LE(label.max.y, content.max.y + 1) << name;
            if (type != 10) continue;
            // Beside the start: no further left than the series' depth
            // shows and a quarter of the box's width.
            EXPECT_LT(start_of(c).x - label.max.x, depth + 0.25f * seen.Width()) << name;
            const float middle = (label.min.y + label.max.y) / 2;
            int nearest = 0;
            for (int k = 1; k < 4; k++) {
              if (std::fabs(start_of(k).y - middle) < std::fabs(start_of(nearest).y - middle))
                nearest = k;
            }
            EXPECT_EQ(nearest, c) << name;
          }
        }
      }
    }
  }
}

TEST_F(HorzPainterTest, TheGanttBoxIsAsWideAsTheVerticalBoxWithItsDateLabels) {
  // Dates of 2023 (serial days), so that the date axes label years.
  make_chart(4, 2, [](int r, int s) { return std::to_string(45000 + 10 * (r + s)); });
  VtChartPlot *plot = chart->GetPlot();
  for (int projection : {0, 1, 2}) {
    plot->SetDisplayOption(projection);
    for (float rotation : {0.0f, 30.0f, 210.0f}) {
      for (float elevation : {10.0f, 30.0f, 60.0f}) {
        SCOPED_TRACE(::testing::Message() << "projection " << projection << " rotation " << rotation
                                          << " elevation " << elevation);
        chart->SetChartType(0);
        chart->SetRotation(rotation);
        chart->SetElevation(elevation);
        draw_now();
        const float vertical = projected(driver, painter()->GetPlotBox()).Width();
        draw(22);
        // The date labels are drawn, and the mirrored date axis, which
        // draws none, keeps no room for them.
        const auto dates = std::count_if(log.calls.begin(), log.calls.end(), [](const auto &call) {
          return call.kind != "path" && call.text.rfind("20", 0) == 0;
        });
        EXPECT_GT(dates, 0);
        EXPECT_GE(projected(driver, painter()->GetPlotBox()).Width(), 0.9f * vertical);
      }
    }
  }
}

// The distance from p to the segment from a to b.
float distance_to(VtPoint2f p, VtPoint2f a, VtPoint2f b) {
  const VtPoint2f d = b - a;
  const float length2 = d.x * d.x + d.y * d.y;
  const float t =
      length2 > 0 ? std::clamp(((p.x - a.x) * d.x + (p.y - a.y) * d.y) / length2, 0.0f, 1.0f) : 0;
  const VtPoint2f q(a.x + t * d.x - p.x, a.y + t * d.y - p.y);
  return std::sqrt(q.x * q.x + q.y * q.y);
}

TEST_F(HorzPainterTest, TheCategoryTicksStayOnTheAxisLineWhileTheirLabelsStandAside) {
  make_chart(4, 2);
  VtChartPlot *plot = chart->GetPlot();
  for (int projection : {0, 2}) {
    plot->SetDisplayOption(projection);
    for (float rotation : {0.0f, 30.0f, 60.0f, 80.0f}) {
      SCOPED_TRACE(::testing::Message() << "projection " << projection << " rotation " << rotation);
      chart->SetChartType(10);
      chart->SetRotation(rotation);
      draw_now();
      const VtAxis *x = plot->GetXAxis();
      // The axis line runs up the base slab's left edge at the back.
      const VtBox3f frame = painter()->GetFrameBox();
      const VtBox3f box = painter()->GetPlotBox();
      const VtPoint2f top = driver.ProjectPoint3(VtPoint3f(frame.min.x, box.max.y, box.max.z));
      const VtPoint2f bottom = driver.ProjectPoint3(VtPoint3f(frame.min.x, box.min.y, box.max.z));
      const std::vector<DeviceCallLog> strokes =
          driver.CallsOf(VT_TAG_AXIS_TICKS, x->GetAxisSelection());
      // The line and a tick at each end of every category's slot.
      ASSERT_GE(strokes.size(), 6u);
      float nearest = 1e9f;
      for (const DeviceCallLog &stroke : strokes) {
        float touch = 1e9f;
        for (const VtPoint2f &p : stroke.rings.at(0)) {
          touch = std::min(touch, distance_to(p, top, bottom));
          nearest = std::min(nearest, p.x);
        }
        EXPECT_LT(touch, 10.0f) << "a tick off the axis line";
      }
      // The labels stand left of every stroke.
      for (const char *name : {"C1", "C2", "C3", "C4"}) {
        const VtRect2f label = extent_of(log.calls, [&](const DeviceCallLog &call) {
          return call.kind == "box" && call.text == name;
        });
        ASSERT_LT(label.min.y, label.max.y) << name;
        EXPECT_LT(label.max.x, nearest) << name;
      }
    }
  }
}

// Text three hundred twips wide a character, as a large screen font is
// beside an axis a steep view shortens.
class WideText : public FixedText {
 public:
  float MeasureText(const char *text, int, int) override {
    return 300.0f * static_cast<float>(std::strlen(text));
  }
};

TEST_F(HorzPainterTest, ValueLabelsAtFullSizeLeaveEachOtherRoomOnScreen) {
  // The screen draws a label standing in a turned plane at its full size:
  // neighbouring labels stand at least a label's width apart on screen.
  make_chart(4, 2);
  WideText wide;
  ClipLog wideLog{&wide};
  TaggingDriver wideDriver{&wide, &wideLog};
  wideDriver.calls = &wideLog;
  VtChartPlot *plot = chart->GetPlot();
  for (int projection : {0, 2}) {
    plot->SetDisplayOption(projection);
    for (float rotation : {0.0f, 30.0f, 60.0f, 80.0f}) {
      for (float elevation : {10.0f, 60.0f}) {
        SCOPED_TRACE(::testing::Message() << "projection " << projection << " rotation " << rotation
                                          << " elevation " << elevation);
        chart->SetChartType(10);
        chart->SetRotation(rotation);
        chart->SetElevation(elevation);
        wideLog.calls.clear();
        wideDriver.opened.clear();
        wideDriver.openedAt.clear();
        ASSERT_EQ(chart->DrawWith(&wideDriver, &display, VtRect2iFromFloat(chart->GetBounds())),
                  VT_OK);
        std::vector<VtPoint2f> centres;
        float widest = 0;
        for (const DeviceCallLog &call :
             wideDriver.CallsOf(VT_TAG_AXIS_LABEL, plot->GetYAxis()->GetLabelSelection())) {
          if (call.kind != "box") continue;
          const VtRect2f r = extent_of({call}, [](const DeviceCallLog &) { return true; });
          centres.push_back((r.min + r.max) / 2);
          widest = std::max(widest, wide.MeasureText(call.text.c_str(), 0, 0));
        }
        ASSERT_GE(centres.size(), 2u);
        // Each label's nearest neighbour stands a whole label's width away.
        for (size_t i = 0; i < centres.size(); i++) {
          float nearest = 1e9f;
          for (size_t j = 0; j < centres.size(); j++) {
            if (j != i)
              nearest = std::min(nearest, distance_to(centres[i], centres[j], centres[j]));
          }
          EXPECT_GE(nearest, widest) << i;
        }
      }
    }
  }
}

TEST_F(HorzPainterTest, OddDataDrawsAndBalancesItsClips) {
  // Categories, series, cell text; the value axis's minimum below zero
  // (-1: the empty scale's range is not looked at).
  const struct {
    const char *name;
    int categories, series;
    CellText cell;
    int negative;
  } cases[] = {
      {"one category", 1, 2, tens, 0},
      {"negative values", 4, 2, [](int r, int s) { return std::to_string(-10 * (r + 1) + 5 * s); },
       1},
      {"empty cells", 3, 2, [](int, int) { return std::string(); }, -1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    make_chart(c.categories, c.series, c.cell);
    for (int type : {11, 10, 21, 22}) {
      draw(type);
      EXPECT_EQ(log.count("clip"), log.count("pop")) << type;
      if (c.negative >= 0 && (type == 11 || type == 10)) {
        EXPECT_EQ(chart->GetPlot()->GetYAxis()->GetMinimum() < 0, c.negative != 0) << type;
      }
    }
  }
}

TEST_F(HorzPainterTest, HiddenAxesLeaveThePlotDrawn) {
  make_chart(4, 2);
  VtChartPlot *plot = chart->GetPlot();
  for (VtAxis *axis : {plot->GetXAxis(), plot->GetYAxis(), plot->GetZAxis()}) axis->SetHidden(-1);
  for (int type : {11, 10}) {
    draw(type);
    const VtBox3f box = painter()->GetPlotBox();
    EXPECT_GT(box.max.x - box.min.x, 1440.0f) << type;
    EXPECT_EQ(log.count("clip"), log.count("pop")) << type;
    for (const DeviceCallLog &call : log.calls) EXPECT_NE(call.kind, "text") << type;
  }
}

}  // namespace
}  // namespace vt_test
