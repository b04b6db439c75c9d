// Laying out and drawing axes through a recording render driver: tick
// marks, grid lines, the two positions of a crossing axis, positions,
// linked scales, outlines, label orientation and turned text.
#include <gtest/gtest.h>

#include <cmath>

#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/chart/axis_placement.h"
#include "vt/chart/axis_scale_block.h"
#include "vt/tests/render_fixture.h"

namespace {

using vt_test::DeviceCallLog;

// 0 to 10 in two divisions of 500 twips, two minor divisions each.
VtScaleInterval *make_interval() {
  // The step of 5 in two divisions covers 0 to 10, with major ticks at 0, 5 and 10. The two minor
  // divisions add ticks at 2.5 and 7.5, so a full set of marks is five.
  auto *interval = vt_new<VtScaleInterval>();
  interval->SetMinimum(0);
  interval->SetMaximum(10);
  interval->SetDivisionCount(2);
  interval->SetStep(5);
  interval->SetMinorDivisions(2);
  return interval;
}

// Two flat axes that cross each other, each with its own painter and interval. Tests call layOut
// before reading positions or drawing, then compare the calls left in the log.
class AxisDrawTest : public vt_test::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    install(x, VT_AXIS_X);
    install(y, VT_AXIS_Y);
    // Each axis is told of the other, because a crossing value given to one is looked up on the
    // scale of the other.
    x.SetCrossAxis(&y);
    y.SetCrossAxis(&x);
  }

  // The axis gets no chart. The painter takes the interval first and then goes to the axis, which
  // keeps using both after the local references here have ended.
  void install(VtAxis &axis, int id) {
    axis.Attach(nullptr, id);
    VtRef<VtScaleInterval> interval;
    interval.Adopt(make_interval());
    VtRef<VtAxisPainter> painter;
    painter.Adopt(vt_new<VtAxisPainter>());
    painter->SetInterval(interval.Get());
    axis.SetPainter(painter.Get());
    // Length 100 with style 3 puts major marks 100 outside the axis and minor marks half as far,
    // 50.
    axis.SetTickLength(100);
    axis.SetTickStyle(3);
    axis.SetDepth(0);
  }

  // Measures, fits and lays out both axes in a flat plot of 1000 by 800.
  void layOut() {
    // Both placements point at the fixture's boxes, and the cube also serves as the frame, so
    // nothing separates the axes from the plot.
    VtFlatAxisPlacement px(&spare, &cube, &cube, &margins);
    VtFlatAxisPlacement py(&spare, &cube, &cube, &margins);
    // The first argument picks the axis type, 0 for X and 1 for Y; the second tells the first Y
    // axis (1) from the second (2). Both view angles are zero.
    px.Classify(0, 0, 0, 0);
    py.Classify(1, 1, 0, 0);
    // Both axes are measured, fitted and given their unit length before either is laid out, since
    // the position of one can depend on a value of the other.
    for (auto [axis, placement] : {std::pair{&x, &px}, std::pair{&y, &py}}) {
      axis->Measure(&driver, nullptr, nullptr, placement, -1, -1);
      axis->Fit(&driver, nullptr, placement, -1);
      // A unit is one major division: 1000 / 2 = 500 along X and 800 / 2 = 400 along Y.
      axis->SetUnitLength(axis->GetLength() / 2);
    }
    x.Layout(&driver, nullptr, &px);
    y.Layout(&driver, nullptr, &py);
  }

  // A stroke may be logged as a path or as a line, so both kinds count, in drawing order; text and
  // other calls are left out.
  std::vector<DeviceCallLog> lines() const {
    std::vector<DeviceCallLog> out;
    for (const DeviceCallLog &c : log.calls) {
      if (c.kind == "path" || c.kind == "line") out.push_back(c);
    }
    return out;
  }

  VtBox3f spare;
  VtBox3f cube{{0, 0, 0}, {1000, 800, 0}};
  VtBox3f margins;
  VtAxis x;
  VtAxis y;
};

// Only the first ring is read, so the call must have at least one point there.
VtPoint2f first_point(const DeviceCallLog &c) { return c.rings[0][0]; }
VtPoint2f last_point(const DeviceCallLog &c) { return c.rings[0].back(); }

// Before layout there is no unit length to scale by, so even a value inside the range gives 0.
// Afterwards 5 is one step of 500, and values far outside, infinities included, are held at 32000
// either way.
TEST_F(AxisDrawTest, PositionsAreZeroBeforeLayoutAndClampedFarOutside) {
  double five = 5;
  EXPECT_EQ(x.PointToPosition(&five), 0.0f);
  layOut();
  EXPECT_FLOAT_EQ(x.PointToPosition(&five), 500.0f);
  const double far[] = {1e30, -1e30, INFINITY, -INFINITY};
  const float expected[] = {32000.0f, -32000.0f, 32000.0f, -32000.0f};
  for (int i = 0; i < 4; i++) EXPECT_EQ(x.PointToPosition(&far[i]), expected[i]) << far[i];
  // ValueToPosition counts divisions, not axis values: 1 is the first division's end, the same
  // spot as the value 5.
  EXPECT_FLOAT_EQ(x.ValueToPosition(1), 500.0f);
  EXPECT_FLOAT_EQ(x.GetEndPosition(), 1000.0f);
  // The value 10 is two steps of 5, so it lies 2 * 400 = 800 up the Y axis.
  EXPECT_FLOAT_EQ(y.ValueToPoint(10, VtPoint3f(7, 0, 0)).y, 800.0f);
}

TEST_F(AxisDrawTest, TickMarksFollowStyleMinorTicksAndCrossSign) {
  layOut();
  struct Case {
    int style;
    float majorOuter, majorInner, minorOuter, minorInner;
  } cases[] = {
      {3, 100, 0, 50, 0},     // outside
      {1, 0, -100, 0, -50},   // inside
      {2, 50, -50, 25, -25},  // across, symmetric
      {0, 100, 0, 100, 0},    // none: the length and the outside extent
  };
  for (const Case &c : cases) {
    x.SetTickStyle(c.style);
    // The outside extent depends on the style, so it is brought up to date after each change and
    // before drawing.
    x.UpdateTickOutside();
    log.calls.clear();
    x.GetPainter()->DrawTickMarks(&driver, &x);
    const std::vector<DeviceCallLog> drawn = lines();
    ASSERT_EQ(drawn.size(), 6u) << c.style;  // the line and five ticks
    EXPECT_FLOAT_EQ(last_point(drawn[0]).x, 1000.0f);
    // Outer is the label side, below the X axis; the device runs y down.
    EXPECT_FLOAT_EQ(first_point(drawn[1]).y, c.majorOuter) << c.style;
    EXPECT_FLOAT_EQ(last_point(drawn[1]).y, c.majorInner) << c.style;
    // The axis line comes first, then the ticks in order of value. The second tick is the minor
    // one at 2.5, and 2.5 / 5 * 500 = 250.
    EXPECT_FLOAT_EQ(first_point(drawn[2]).x, 250.0f);
    EXPECT_FLOAT_EQ(first_point(drawn[2]).y, c.minorOuter) << c.style;
    EXPECT_FLOAT_EQ(last_point(drawn[2]).y, c.minorInner) << c.style;
  }
}

// Style 2 splits the length of 100 into 50 on each side. With a depth set, the inner half is
// dropped and the mark ends on the axis at 0 instead of -50.
TEST_F(AxisDrawTest, ThreeDimensionalAxesDrawOnlyTheOuterHalf) {
  layOut();
  x.SetTickStyle(2);
  x.UpdateTickOutside();
  x.SetDepth(20);
  x.GetPainter()->DrawTickMarks(&driver, &x);
  const std::vector<DeviceCallLog> drawn = lines();
  ASSERT_EQ(drawn.size(), 6u);
  EXPECT_FLOAT_EQ(first_point(drawn[1]).y, 50.0f);
  EXPECT_FLOAT_EQ(last_point(drawn[1]).y, 0.0f);
}

TEST_F(AxisDrawTest, GridLinesCrossThePlotWithMajorAndMinorPens) {
  layOut();
  const VtPen major(1, VtColor{255, 0, 0}, 0.0f);
  const VtPen minor(1, VtColor{0, 255, 0}, 0.0f);
  x.SetMajorGridPen(major);
  x.SetMinorGridPen(minor);
  x.DrawAxisBody(&driver);
  // The log is not cleared after layOut, so a count of five also requires that layout itself
  // strokes nothing.
  const std::vector<DeviceCallLog> drawn = lines();
  ASSERT_EQ(drawn.size(), 5u);
  for (size_t i = 0; i < drawn.size(); i++) {
    // Grid lines stand 250 apart: even indexes are the majors at 0, 500 and 1000, odd ones the
    // minors at 250 and 750. They run to -800 because the device's y axis points down.
    EXPECT_FLOAT_EQ(first_point(drawn[i]).x, 250.0f * static_cast<float>(i));
    EXPECT_FLOAT_EQ(first_point(drawn[i]).y, 0.0f);
    EXPECT_FLOAT_EQ(last_point(drawn[i]).y, -800.0f);
    EXPECT_FALSE(drawn[i].pen.Differs(i % 2 == 0 ? major : minor)) << i;
  }
}

TEST_F(AxisDrawTest, AUserCrossingThatKeepsTheAxisDrawsItTwice) {
  struct Case {
    int crossesSet, moveAxis;
    size_t lines;
  } cases[] = {
      {0, 0, 6},    // automatic crossing: one copy
      {-1, 0, 12},  // at the edge and at the crossing
      {-1, -1, 6},  // moved to the crossing
  };
  for (const Case &c : cases) {
    x.SetCrossesSet(c.crossesSet);
    // The value 5 is half of the Y range, which puts the crossing at 5 / 5 * 400 = 400. One copy
    // of the axis is six strokes, so two copies make twelve.
    x.SetCrossesAt(5);
    x.SetCrossesMoveAxis(c.moveAxis);
    layOut();
    // Set again so that DrawScale sees the value of this case whatever layout left in it.
    x.SetCrossesMoveAxis(c.moveAxis);
    log.calls.clear();
    x.DrawScale(&driver, 0);
    const std::vector<DeviceCallLog> drawn = lines();
    ASSERT_EQ(drawn.size(), c.lines) << c.crossesSet << c.moveAxis;
    // The copy at the crossing runs at y = 5 on the Y axis: 400 up.
    EXPECT_FLOAT_EQ(x.GetCrossingPosition(), c.crossesSet != 0 ? 400.0f : 0.0f);
  }
}

TEST_F(AxisDrawTest, ALinkedSecondYAxisCopiesTheYScale) {
  VtAxis y2;
  install(y2, VT_AXIS_Y2);
  y.SetFixedScale(0);
  layOut();
  // Layout would give 800 / 2 = 400, so finding 123 on the second axis shows that the unit length
  // was taken from the linked axis and not worked out anew.
  y.SetUnitLength(123);
  ASSERT_EQ(y2.LinkScaleFrom(&y), -1);
  VtFlatAxisPlacement p(&spare, &cube, &cube, &margins);
  p.Classify(1, 2, 0, 0);
  y2.Measure(&driver, nullptr, nullptr, &p, -1, -1);
  y2.Fit(&driver, nullptr, &p, -1);
  y2.Layout(&driver, nullptr, &p);
  EXPECT_EQ(y2.GetLinkedAxis(), &y);
  EXPECT_FLOAT_EQ(y2.GetUnitLength(), 123.0f);
  EXPECT_EQ(y2.GetMinimum(), y.GetMinimum());
  EXPECT_EQ(y2.GetMaximum(), y.GetMaximum());
  EXPECT_EQ(y2.GetMajorDivisions(), y.GetMajorDivisions());
  // Linking shares the scale's numbers only; each axis keeps its own painter.
  EXPECT_NE(y2.GetPainter(), y.GetPainter());
}

// Only the major values reach the callback, not 2.5 or 7.5. The caller's data is readable from the
// painter during each call and is null again once the walk returns.
TEST_F(AxisDrawTest, TickWalksVisitEveryTickAndHoldTheirDataOnlyWhileWalking) {
  layOut();
  struct Seen {
    VtAxisPainter *painter;
    std::vector<double> values;
    bool held = true;
  } seen{x.GetPainter(), {}};
  x.GetPainter()->WalkTicksWith(
      &driver, &x, &seen,
      [](void *data, VtTickRecord &r) {
        auto *s = static_cast<Seen *>(data);
        s->values.push_back(r.value);
        s->held = s->held && s->painter->GetWalkData() == data;
      },
      nullptr, 0);
  EXPECT_EQ(seen.values, (std::vector<double>{0, 5, 10}));
  EXPECT_TRUE(seen.held);
  EXPECT_EQ(x.GetPainter()->GetWalkData(), nullptr);
  // A painter without an interval has no ticks to walk, so the callback must not run at all.
  VtAxisPainter bare;
  bare.WalkTicksWith(
      &driver, &x, &seen, [](void *, VtTickRecord &) { FAIL(); }, nullptr, -1);
}

TEST_F(AxisDrawTest, OutlineAndLinePointsSpanTheAxisBand) {
  layOut();
  VtPath2i outline;
  x.GetPainter()->GetOutline(&driver, &x, outline);
  ASSERT_EQ(outline.GetCount(), 8u);
  const VtPoint2f at0 = driver.ProjectPoint3(VtPoint3f(0, 0, 0));
  const VtPoint2f at2 = driver.ProjectPoint3(VtPoint3f(1000, 800, 0));
  EXPECT_EQ(outline.GetPoint(0), at0);
  EXPECT_EQ(outline.GetPoint(2), at2);
  VtPath2i line;
  x.GetPainter()->GetLinePoints(&driver, &x, line);
  ASSERT_EQ(line.GetCount(), 3u);
  // The points do not simply run from start to end: the last of the three is the middle tick, at
  // 500.
  EXPECT_EQ(line.GetPoint(2), driver.ProjectPoint3(VtPoint3f(500, 0, 0)));
}

TEST_F(AxisDrawTest, LabelsOrientByAxisDirectionAndKeptOrientation) {
  struct Case {
    int direction, keep, startOrientation;
    int orientation, justification;
    bool swapped;
  } cases[] = {
      {1, 0, 2, 0, 1, true},    // vertical: upright, extents follow
      {0, 0, 0, 2, 1, true},    // flat horizontal: turned to 2
      {0, -1, 0, 0, 5, false},  // kept upright on a horizontal axis
      {1, -1, 3, 3, 5, false},  // kept turned on a vertical axis
  };
  VtFlatAxisPlacement p(&spare, &cube, &cube, &margins);
  // OrientLabels changes the block and both extents in place, so each case starts from fresh ones.
  // In the first, orientation 2 becomes 0, justification 5 becomes 1 and the width of 30 becomes
  // 10; the kept cases leave everything as it was.
  for (const Case &c : cases) {
    x.SetDirection(c.direction);
    x.SetKeepLabelOrientation(c.keep);
    VtAxisScaleBlock block;
    block.SetOrientation(c.startOrientation);
    block.SetJustification(5);
    float width = 30, height = 10;
    // Without a view the plot counts as flat.
    x.GetPainter()->OrientLabels(nullptr, &x, &p, &block, width, height);
    EXPECT_EQ(block.GetOrientation(), c.orientation) << c.direction << c.keep;
    EXPECT_EQ(block.GetJustification(), c.swapped || c.keep ? c.justification : 2);
    EXPECT_EQ(width, c.swapped ? 10 : 30) << c.direction << c.keep;
  }
}

TEST_F(AxisDrawTest, LevelTextGoesThroughDrawTextFAndTurnedTextIntoATurnedBox) {
  layOut();
  VtTickRecord record;
  record.position = VtPoint2f(100, 100);
  x.DrawLabelText(&driver, "abcd", record, 0);
  // Level text may go out through either text call, but just once.
  ASSERT_EQ(log.count("text") + log.count("textf"), 1);
  log.calls.clear();
  x.DrawLabelText(&driver, "abcd", record, 90);
  ASSERT_EQ(log.count("box"), 1);
  const std::vector<VtPoint2f> &box = log.calls.back().rings[0];
  ASSERT_EQ(box.size(), 4u);
  // Forty twips of text centred on the anchor, turned upright: the
  // baseline runs from 20 below the anchor to 20 above it.
  EXPECT_NEAR(box[0].y - box[1].y, 40.0f, 0.01f);
  EXPECT_NEAR(box[0].x, box[1].x, 0.01f);
  log.calls.clear();
  // Labels switched off suppress even text passed in directly.
  x.SetLabelsOff(-1);
  x.DrawLabelText(&driver, "abcd", record, 0);
  EXPECT_TRUE(log.calls.empty());
}

}  // namespace
