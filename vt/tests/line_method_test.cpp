// The line methods over a chart of sheet cells with axes laid out by
// hand: the points' positions, gaps, reversed categories, smoothing, the
// line held within the value axis, stacking, the legend key and the line
// drawn on the recording driver.
#include "vt/plot/line_method.h"

#include <gtest/gtest.h>

#include <cmath>

#include "vt/base/status.h"
#include "vt/plot/line_element.h"
#include "vt/tests/bar_fixture.h"

namespace vt_test {
namespace {

constexpr int kLine3d = 2;
constexpr int kLine2d = 3;

class LineMethodTest : public BarChartTest {
 protected:
  // The series' gaps break its line, as the plot's series pass sets for
  // line methods.
  void break_at_gaps() {
    for (int k = 0; k < chart->GetSeriesCount(); k++) series(k)->SetLayoutFlags(3);
  }
  VtPolyline3dElement *line_of(int k) { return static_cast<VtPolyline3dElement *>(element_of(k)); }
  // The line's labels and markers alone in the log, clipped as the
  // painter clips them.
  void draw_labels_of(VtPolyline3dElement *line) {
    log.calls.clear();
    ASSERT_EQ(line->BeginClip(driver, plot), VT_OK);
    line->DrawLabels(driver, 0, 0);
    line->EndClip(driver, plot);
  }
  float y_of(double value) { return plot->GetYAxis()->PointToPosition(&value); }
  float x_of(int point) { return plot->GetXAxis()->ValueToPosition(point); }
  static std::vector<VtPoint2f> points(const VtPath2f &path) {
    std::vector<VtPoint2f> out;
    for (uint32_t i = 0; i < path.GetCount(); i++) out.push_back(path.GetVertex(i));
    return out;
  }
  static int sub_paths(const VtPath2f &path) {
    int n = 0;
    for (const VtPath2f *sub = &path; sub != nullptr; sub = sub->GetNextSubPath()) {
      n += sub->GetCount() > 0 ? 1 : 0;
    }
    return n;
  }
};

TEST_F(LineMethodTest, EachIdMakesItsMethod) {
  struct Case {
    int type, id;
    const char *name;
    bool flag1;
  } cases[] = {{kLine3d, 5, "VtLine3dMethod", false}, {kLine2d, 6, "VtLine2dMethod", true}};
  for (const Case &c : cases) {
    VtRef<VtChartMethod> m;
    ASSERT_TRUE(make_method(&m, c.type, c.id, c.name)) << c.id;
    EXPECT_EQ(m->GetMethodId(), c.id);
    EXPECT_EQ(m->columnCount, 1);
    EXPECT_EQ(m->variant, -1);
    EXPECT_TRUE(m->SupportsSecondAxis() && m->IsStackable() && m->GetStackFlag2());
    EXPECT_EQ(m->GetStackFlag1(), c.flag1);
  }
  EXPECT_EQ(line_method_create(7), nullptr);
}

TEST_F(LineMethodTest, PointsSitAtTheirCategoriesAndValues) {
  chart_over({{"10"}, {"20"}, {"30"}}, kLine2d);
  layout();
  VtPolyline3dElement *line = line_of(0);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->GetPointIndex(), -1);
  EXPECT_EQ(line->GetLabelPass(), 0);
  const std::vector<VtPoint2f> want = {
      {x_of(0), y_of(10)}, {x_of(1), y_of(20)}, {x_of(2), y_of(30)}};
  EXPECT_EQ(points(line->GetPointPath()), want);
  EXPECT_EQ(points(line->GetLinePath()), want);
  EXPECT_EQ(points(line->GetMarkerPath()), want);
  EXPECT_EQ(line->GetMissingFlag(), 0);
}

TEST_F(LineMethodTest, ReversedCategoriesRunRightToLeft) {
  chart_over({{"10"}, {"20"}, {"30"}}, kLine2d);
  reverse_x();
  layout();
  const std::vector<VtPoint2f> got = points(line_of(0)->GetLinePath());
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], VtPoint2f(x_of(2), y_of(30)));
  EXPECT_EQ(got[2], VtPoint2f(x_of(0), y_of(10)));
}

TEST_F(LineMethodTest, GapsBreakTheLineOrCountAsZero) {
  struct Case {
    bool breaks;
    int subPaths, lineVertices, missing;
  } cases[] = {{true, 2, 4, -1}, {false, 1, 5, 0}};
  for (const Case &c : cases) {
    chart_over({{"10"}, {"20"}, {""}, {"30"}, {"40"}}, kLine2d);
    series(0)->SetLayoutFlags(c.breaks ? 3 : 0);
    layout();
    VtPolyline3dElement *line = line_of(0);
    EXPECT_EQ(sub_paths(line->GetLinePath()), c.subPaths) << c.breaks;
    int vertices = 0;
    for (const VtPath2f *sub = &line->GetLinePath(); sub; sub = sub->GetNextSubPath()) {
      vertices += static_cast<int>(sub->GetCount());
    }
    EXPECT_EQ(vertices, c.lineVertices) << c.breaks;
    // Markers keep one vertex per point, the gap flagged.
    ASSERT_EQ(line->GetMarkerPath().GetCount(), 5u);
    EXPECT_EQ(line->GetMarkerPath().GetVertex(2).TestFlag1(), c.missing);
    EXPECT_EQ(line->GetMissingFlag(), c.missing);
  }
}

TEST_F(LineMethodTest, AllMissingLeavesNoLineButEveryMarker) {
  chart_over({{""}, {""}}, kLine2d);
  break_at_gaps();
  layout();
  EXPECT_EQ(line_of(0)->GetLinePath().GetCount(), 0u);
  EXPECT_EQ(line_of(0)->GetMarkerPath().GetCount(), 2u);
}

TEST_F(LineMethodTest, LonePointWithSmoothingDrawsAShortStroke) {
  chart_over({{""}, {"50"}, {""}}, kLine2d);
  break_at_gaps();
  series(0)->SetSmoothing(2, 12);
  layout();
  const std::vector<VtPoint2f> got = points(line_of(0)->GetLinePath());
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], VtPoint2f(x_of(1), y_of(50)));
  EXPECT_FLOAT_EQ(got[1].y - got[0].y, 5.0f);
  EXPECT_EQ(line_of(0)->GetMarkerPath().GetCount(), 3u);
}

TEST_F(LineMethodTest, LineStaysWithinTheValueAxis) {
  // The value axis runs 0..100; x in categories (halves between them).
  struct Case {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::pair<float, double>> want;
  } cases[] = {
      // Up past the maximum and back: crossings inserted, the top laid
      // along the bound.
      {{{"50"}, {"150"}, {"50"}}, {{0, 50}, {0.5f, 100}, {1, 100}, {1.5f, 100}, {2, 50}}},
      // Starting above: the line starts on the maximum.
      {{{"150"}, {"50"}}, {{0, 100}, {0.5f, 100}, {1, 50}}},
      // Below the minimum: along the minimum.
      {{{"50"}, {"-50"}}, {{0, 50}, {0.5f, 0}, {1, 0}}},
  };
  for (Case &c : cases) {
    chart_over(c.rows, kLine2d);
    layout();
    const float step = x_of(1) - x_of(0);
    std::vector<VtPoint2f> want;
    for (const auto &[x, v] : c.want) want.emplace_back(x_of(0) + x * step, y_of(v));
    EXPECT_EQ(points(line_of(0)->GetLinePath()), want) << c.rows.size();
    for (const VtPoint2f &p : points(line_of(0)->GetPointPath())) {
      EXPECT_TRUE(p.y >= y_of(0) && p.y <= y_of(100));
    }
  }
}

TEST_F(LineMethodTest, StackedLineStandsOnTheOneBelow) {
  chart_over({{"10", "20"}, {"30", "5"}}, kLine2d, true);
  ASSERT_EQ(series(1)->IsStacked(), 1);
  layout();
  VtPolyline3dElement *top = line_of(1);
  ASSERT_EQ(top->GetStackedElements().GetCount(), 1);
  EXPECT_EQ(line_of(0)->IsStackTop(), 0);
  // Totals: 10 + 20 and 30 + 5.
  EXPECT_EQ(points(top->GetPointPath()),
            (std::vector<VtPoint2f>{{x_of(0), y_of(30)}, {x_of(1), y_of(35)}}));
  VtPoint2f base;
  ASSERT_TRUE(top->GetBasePoint(1, &base));
  EXPECT_EQ(base, VtPoint2f(x_of(1), y_of(30)));
  ASSERT_TRUE(line_of(0)->GetBasePoint(1, &base));
  EXPECT_EQ(base, VtPoint2f(x_of(1), y_of(0)));
}

TEST_F(LineMethodTest, LegendKeyHoldsThePenAndMarkerToASampleSize) {
  chart_over({{"10"}}, kLine2d);
  struct Case {
    float width;
    int cap;
    float drawn, inset;
  } cases[] = {{500, 0, 100, 0}, {40, 0, 40, 0}, {41, 1, 41, 20}};
  for (const Case &c : cases) {
    VtPen pen = VtPen::Solid(VtColor::Black);
    pen.width = c.width;
    pen.cap = c.cap;
    series(0)->SetLinePen(pen);
    log.calls.clear();
    const VtRect2f key(VtPoint2f(0, 0), VtPoint2f(300, 100));
    EXPECT_EQ(series(0)->GetMethod()->DrawLegendSymbol(&log, series(0), key), VT_OK);
    const std::vector<DeviceCallLog> drawn = log.of({"path"});
    ASSERT_EQ(drawn.size(), 1u) << c.width;
    EXPECT_FLOAT_EQ(drawn[0].pen.width, c.drawn);
    EXPECT_FLOAT_EQ(drawn[0].rings[0][0].x, c.inset);
    EXPECT_FLOAT_EQ(drawn[0].rings[0][0].y, 50);
  }
}

TEST_F(LineMethodTest, FlatLineDrawsItsPathAndDropLines) {
  chart_over({{"10"}, {"20"}, {""}, {"30"}, {"40"}}, kLine2d);
  break_at_gaps();
  series(0)->SetLinePen(VtPen(1, VtColor::Black, 0.0f));
  series(0)->SetGuideLines1(1);
  series(0)->SetGuideLines2(0);
  layout();
  log.calls.clear();
  VtPolyline3dElement *line = line_of(0);
  ASSERT_EQ(line->BeginClip(driver, plot), VT_OK);
  line->Draw(driver, 0);
  line->EndClip(driver, plot);
  // The hairline in two open runs around the gap, then one drop line (a
  // thin stroke outline) for each present point, none at the gap.
  const std::vector<DeviceCallLog> drawn = log.of({"path"});
  ASSERT_EQ(drawn.size(), 5u);
  EXPECT_EQ(drawn[0].rings.size(), 2u);
  EXPECT_EQ(drawn[0].closed, 0);
  for (size_t i = 1; i < drawn.size(); i++) EXPECT_EQ(drawn[i].rings[0].size(), 4u);
}

// A flat line is stroked with its line pen, thin or wide; the series
// brush (its markers' and areas' fill) never fills the polyline's ring.
TEST_F(LineMethodTest, FlatLineIsStrokedNeverFilled) {
  const VtColor lineColour(200, 0, 0), fillColour(0, 0, 200);
  for (float width : {0.0f, 5.0f, 60.0f}) {
    chart_over({{"10"}, {"25"}, {"18"}}, kLine2d);
    series(0)->SetLinePen(VtPen(1, lineColour, width));
    series(0)->SetBrush(VtBrush::Solid(fillColour));
    layout();
    log.calls.clear();
    VtPolyline3dElement *line = line_of(0);
    ASSERT_EQ(line->BeginClip(driver, plot), VT_OK);
    line->Draw(driver, 0);
    line->EndClip(driver, plot);
    int strokes = 0;
    for (const DeviceCallLog &c : log.of({"path"})) {
      EXPECT_FALSE(!c.brush.IsEmpty() && !c.brush.foreground.Differs(fillColour)) << width;
      const bool open = c.brush.IsEmpty() && c.closed == 0 && !c.pen.colour.Differs(lineColour);
      const bool outline = !c.brush.IsEmpty() && !c.brush.foreground.Differs(lineColour);
      strokes += open || outline ? 1 : 0;
    }
    EXPECT_GT(strokes, 0) << width;
  }
}

const VtColor kStatisticColour(1, 2, 3);

struct Span {
  VtPoint2f low, high;
};
Span span_of(const std::vector<VtPoint2f> &ring) {
  Span s{ring[0], ring[0]};
  for (const VtPoint2f &p : ring) {
    s.low = VtPoint2f(std::min(s.low.x, p.x), std::min(s.low.y, p.y));
    s.high = VtPoint2f(std::max(s.high.x, p.x), std::max(s.high.y, p.y));
  }
  return s;
}

// The statistic lines a series asks for, across the plot: the lowest
// and highest values with the mean midway, the mean less and plus the
// deviation about it, and the regression line, which rises with points
// on a straight line past both ends of them. Heights are compared as the
// device draws them.
TEST_F(LineMethodTest, StatisticLinesStandAtTheirLevels) {
  const double deviation = 12.909944;  // the sample deviation of 10..40
  float mean = 0;
  const struct {
    int mask;
    size_t lines;
  } cases[] = {{1 | 2 | 4, 3}, {8, 2}, {16, 1}, {0, 0}};
  for (const auto &c : cases) {
    chart_over({{"10"}, {"20"}, {"30"}, {"40"}}, kLine2d);
    const float spread = std::fabs(y_of(40) - y_of(10));
    series(0)->SetStatisticLines(c.mask);
    series(0)->SetStatisticColor(kStatisticColour);
    for (int kind : {1, 2, 4, 8, 16}) series(0)->SetStatisticStyle(kind, 1);  // solid
    layout();
    draw_labels_of(line_of(0));
    // The strokes in the statistic colour, each an outline about its line.
    std::vector<Span> drawn;
    for (const DeviceCallLog &call : log.of({"path"}))
      if (!call.brush.foreground.Differs(kStatisticColour)) drawn.push_back(span_of(call.rings[0]));
    ASSERT_EQ(drawn.size(), c.lines) << c.mask;
    std::vector<float> heights;
    for (const Span &span : drawn) {
      heights.push_back((span.low.y + span.high.y) / 2);
      EXPECT_GT(span.high.x - span.low.x, x_of(3) - x_of(0)) << c.mask << ": across the plot";
    }
    if (c.mask == (1 | 2 | 4)) {
      EXPECT_NEAR(std::fabs(heights[1] - heights[0]), spread, 1) << "lowest to highest";
      EXPECT_NEAR(heights[2], (heights[0] + heights[1]) / 2, 1) << "the mean midway";
      mean = heights[2];
    } else if (c.mask == 8) {
      EXPECT_NEAR(std::fabs(heights[1] - heights[0]),
                  2 * std::fabs(y_of(25 + deviation) - y_of(25)), 1);
      EXPECT_NEAR((heights[0] + heights[1]) / 2, mean, 1) << "about the mean";
    } else if (c.mask == 16) {
      EXPECT_GT(drawn[0].high.y - drawn[0].low.y, spread) << "past both ends of the points";
    }
  }
}

TEST_F(LineMethodTest, MissingPointsGetNoMarker) {
  chart_over({{"10"}, {""}, {"30"}, {"40"}}, kLine2d);
  break_at_gaps();
  VtMarker marker;
  marker.size = 100;
  marker.symbol = 1;
  series(0)->SetMarker(-1, marker);
  layout();
  draw_labels_of(line_of(0));
  EXPECT_EQ(log.count("marker"), 3);
}

TEST_F(LineMethodTest, HandlesAndHitsAtTheDataPoints) {
  chart_over({{"10"}, {"20"}}, kLine2d);
  layout();
  VtPolyline3dElement *line = line_of(0);
  ASSERT_EQ(line->BeginClip(driver, plot), VT_OK);
  VtPath2i handles;
  line->AddHandles(driver, -1, &handles);
  ASSERT_EQ(handles.GetCount(), 2u);
  VtPath2i one;
  line->AddHandles(driver, 1, &one);
  ASSERT_EQ(one.GetCount(), 1u);
  EXPECT_EQ(one.GetPoint(0), handles.GetPoint(1));
  const VtPoint2f at = handles.GetPoint(1);
  struct Case {
    int dx, tolerance;
    bool hit;
  } cases[] = {{3, 3, true}, {4, 3, false}, {0, 0, true}};
  for (const Case &c : cases) {
    int point = -5;
    EXPECT_EQ(line->HitTest(driver, static_cast<int>(at.x) + c.dx, static_cast<int>(at.y), &point,
                            c.tolerance),
              c.hit)
        << c.dx;
    if (c.hit) {
      EXPECT_EQ(point, 1);
    }
  }
  line->EndClip(driver, plot);
}

TEST_F(LineMethodTest, RibbonLineLaysOutInItsRow) {
  chart_over({{"10"}, {"20"}}, kLine3d);
  layout();
  VtPolyline3dElement *line = line_of(0);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->GetLabelPass(), -1);
  EXPECT_FLOAT_EQ(line->GetRibbonDepth(),
                  plot->GetZAxis()->GetUnitLength() / (1 + plot->GetDepthGap()));
  EXPECT_EQ(points(line->GetLinePath()),
            (std::vector<VtPoint2f>{{x_of(0), y_of(10)}, {x_of(1), y_of(20)}}));
}

}  // namespace
}  // namespace vt_test
