// Polar and radar axes through a recording render driver and text of
// fixed metrics: how the turn is divided, the minor spokes, angle labels
// and where they stand, the radial axis on every spoke with its circles
// and labels, negative values on the other side, and radar charts with
// and without categories.
#include "vt/chart/polar_axis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/chart/axis_scale_block.h"
#include "vt/chart/chart.h"
#include "vt/chart/chart_data_source.h"
#include "vt/chart/radar_axis.h"
#include "vt/lib/path.h"
#include "vt/tests/grid_fixture.h"
#include "vt/tests/render_fixture.h"
#include "vt/tests/tagging_driver.h"

namespace vt_test {
namespace {

// An angle axis and a radial axis of 1000 twips with a unit of 250,
// each with its painter, an interval and a label block.
class PolarAxisTest : public VtTest {
 protected:
  // Builds a painter, gives it an interval and puts it on the axis along with label block 0. The
  // pointer returned is borrowed: the local reference ends on return, so it is good only while the
  // axis holds the painter. Installing again on the same axis replaces it, which is how the loops
  // below start each case afresh.
  template <typename Painter>
  Painter *install(VtAxis &axis, int id, VtAxis *other) {
    axis.Attach(nullptr, id);
    VtRef<VtScaleInterval> interval;
    interval.Adopt(vt_new<VtScaleInterval>());
    VtRef<Painter> painter;
    painter.Adopt(vt_new<Painter>(other));
    painter->SetInterval(interval.Get());
    axis.SetPainter(painter.Get());
    VtRef<VtAxisScaleBlock> block;
    block.Adopt(vt_new<VtAxisScaleBlock>());
    // With no margin a label's measured size is its text alone, so the tests can state sizes as
    // characters times the fixed width.
    block->SetMargin(0);
    axis.SetScaleLabel(0, block.Get());
    axis.SetDepth(0);
    return painter.Get();
  }

  // The view has an extent of 1440 each way. The radial axis is 1000 long in units of 250, so it
  // has four steps; the tests expect spokes and circles at multiples of 250.
  void SetUp() override {
    VtTest::SetUp();
    driver.SetView2D(VtPoint2f(0, 0), VtPoint2f(0, 0), VtPoint2f(1440, 1440));
    radial.SetLength(1000);
    radial.SetUnitLength(250);
  }

  // The angle axis with `majors` and `minors` divisions.
  VtPolarAxis *angles(int majors, int minors) {
    // The painter is handed the radial axis because a spoke's ends come from there: its unit gives
    // the inner end and its length the outer one.
    VtPolarAxis *painter = install<VtPolarAxis>(angle, VT_AXIS_X, &radial);
    angle.SetComputedDivisions(majors);
    painter->SetMinorDivisions(minors);
    return painter;
  }

  // Members are built in declaration order and destroyed in reverse, so the text metrics exist
  // before the log and the driver that point at them, and outlive both.
  FixedText text;
  RenderLog log{&text};
  TaggingDriver driver{&text, &log};
  VtAxis angle;
  VtAxis radial;
};

// Spokes name the angle axis's selection, labels its label selection.
TEST_F(PolarAxisTest, SpokesAndAngleLabelsOpenTheirItems) {
  VtRef<VtChart> chart;
  chart.Adopt(vt_new<VtChart>());
  // This has to come before the Attach below: install() attaches the axis to no chart and would
  // undo it. The selections checked further down are read with the axis attached to a real chart.
  VtPolarAxis *painter = angles(4, 3);
  angle.Attach(chart.Get(), VT_AXIS_X);
  ASSERT_EQ(painter->Measure(&driver, &angle, nullptr, nullptr), VT_OK);
  painter->DrawGridLines(&driver, &angle);
  painter->DrawLabels(&driver, &angle, 0);
  ASSERT_NE(angle.GetAxisSelection(), nullptr);
  EXPECT_TRUE(driver.Opened(VT_TAG_AXIS_LINE, angle.GetAxisSelection()));
  EXPECT_TRUE(driver.Opened(VT_TAG_AXIS_LABEL, angle.GetLabelSelection()));
  EXPECT_FALSE(log.texts().empty());
}

// The major step is 360 / majors and the minor step is the major one divided by minors. A step
// under one degree is raised to one and its count recomputed: 90 / 200 = 0.45 degrees becomes 90
// minors of 1 degree. Zero majors must give zero angles rather than a division by zero, with the
// minor count left as it was set.
TEST_F(PolarAxisTest, TheTurnIsDividedInStepsOfOneDegreeAtLeast) {
  struct Case {
    int majors, minors;
    VtPolarDivisions expected;
  } cases[] = {
      {4, 3, {4, 3, 90, 30}},
      {1000, 1, {360, 1, 1, 1}},  // 0.36 degrees: one degree, 360 majors
      {4, 200, {4, 90, 90, 1}},   // minor steps of one degree
      {0, 3, {0, 3, 0, 0}},       // no divisions: no spokes, nothing divided
  };
  for (const Case &c : cases) {
    angles(c.majors, c.minors);
    // Only the axis is passed, so both the majors set on it and the minors set through its painter
    // must be reachable from there.
    const VtPolarDivisions d = vt_polar_divisions(angle);
    EXPECT_EQ(d.majors, c.expected.majors) << c.majors;
    EXPECT_EQ(d.minors, c.expected.minors) << c.majors;
    EXPECT_FLOAT_EQ(d.majorAngle, c.expected.majorAngle) << c.majors;
    EXPECT_FLOAT_EQ(d.minorAngle, c.expected.minorAngle) << c.majors;
  }
}

// Four majors of three minors leave two spokes inside each quarter, 4 x 2 = 8. The angles 0, 90,
// 180 and 270 are not among them.
TEST_F(PolarAxisTest, MinorSpokesRunFromTheFirstCircleToTheLast) {
  VtPolarAxis *painter = angles(4, 3);
  painter->DrawGridLines(&driver, &angle);
  const std::vector<DeviceCallLog> spokes = log.of({"line", "path"});
  ASSERT_EQ(spokes.size(), 8u);
  // The order is that of drawing: the quarter after 90 degrees comes first and the one after 0
  // last, so 30 and 60 close the list.
  const float expected[] = {120, 150, 210, 240, 300, 330, 30, 60};
  for (size_t i = 0; i < spokes.size(); i++) {
    // The expected ends go through the driver's own transform, since the log is compared in mapped
    // coordinates; the tolerance of one unit absorbs rounding.
    const VtPoint2f from = driver.TransformPoint2(vt_polar_point(expected[i], 250));
    const VtPoint2f to = driver.TransformPoint2(vt_polar_point(expected[i], 1000));
    EXPECT_NEAR(spokes[i].rings[0][0].x, from.x, 1.0f) << i;
    EXPECT_NEAR(spokes[i].rings[0][0].y, from.y, 1.0f) << i;
    EXPECT_NEAR(spokes[i].rings[0].back().x, to.x, 1.0f) << i;
    EXPECT_NEAR(spokes[i].rings[0].back().y, to.y, 1.0f) << i;
  }
  VtPath2i outline, line;
  painter->GetOutline(&driver, &angle, outline);
  painter->GetLinePoints(&driver, &angle, line);
  // The outline has both ends of the 8 spokes, 16 points. The line's 12 points match the 4 x 3
  // minor steps of the whole turn.
  EXPECT_EQ(outline.GetCount(), 16u);
  EXPECT_EQ(line.GetCount(), 12u);
}

// Each case has one cause only: four majors with a single minor leave no spoke between the majors,
// and zero majors with three minors leave no sector to divide.
TEST_F(PolarAxisTest, OneMinorDivisionOrNoMajorsDrawNoSpokesAndHaveNoOutline) {
  for (const int majors : {4, 0}) {
    VtPolarAxis *painter = angles(majors, majors == 0 ? 3 : 1);
    log.calls.clear();
    painter->DrawGridLines(&driver, &angle);
    VtPath2i outline, line;
    painter->GetOutline(&driver, &angle, outline);
    painter->GetLinePoints(&driver, &angle, line);
    EXPECT_TRUE(log.of({"line", "path"}).empty()) << majors;
    EXPECT_EQ(outline.GetCount(), 0u) << majors;
    EXPECT_EQ(line.GetCount(), 0u) << majors;
  }
}

// The value is an angle counted from the start angle of 90: clockwise gives 90 - 30 = 60, the
// other way 90 + 30 = 120. The flag is -1 for true.
TEST_F(PolarAxisTest, ClockwiseAnglesRunDownFromTheStart) {
  VtPolarAxis *painter = angles(4, 3);
  angle.SetPolarStartAngle(90);
  angle.SetPolarClockwise(-1);
  EXPECT_FLOAT_EQ(painter->ValueToPosition(&angle, 30), 60.0f);
  angle.SetPolarClockwise(0);
  EXPECT_FLOAT_EQ(painter->ValueToPosition(&angle, 30), 120.0f);
}

// The counts of 7 are there to be overwritten: measuring must set 4 and 3 whatever the axis held
// before. The unit is the minor step, 360 / 4 / 3 = 30 degrees, so there are twelve labels, and
// the last is 330 because 360 would fall on 0 again.
TEST_F(PolarAxisTest, MeasuringGivesFourQuartersInThirdsAndALabelEveryThirtyDegrees) {
  VtPolarAxis *painter = angles(7, 7);
  ASSERT_EQ(painter->Measure(&driver, &angle, nullptr, nullptr), VT_OK);
  EXPECT_EQ(angle.GetMajorDivisions(), 4);
  EXPECT_EQ(angle.GetMinorDivisions(), 3);
  EXPECT_FLOAT_EQ(angle.GetUnitLength(), 30.0f);
  EXPECT_FLOAT_EQ(painter->GetLabelSize().x, 30.0f);  // "330"
  painter->DrawLabels(&driver, &angle, 0);
  const std::vector<std::string> labels = log.texts();
  ASSERT_EQ(labels.size(), 12u);
  EXPECT_EQ(labels.front(), "0");
  EXPECT_EQ(labels.back(), "330");
}

// The label is 40 wide and 20 high and its anchor is the origin, so each expected position is the
// offset of its lower left corner, with y growing upwards. At 180 degrees the whole width goes
// left and half the height down: (-40, -10). Justification is 0 for left, 1 for right and 2 for
// centred.
TEST_F(PolarAxisTest, AngleLabelsStandOutsideTheCircleByTheirAngle) {
  struct Case {
    float degrees;
    float x, y;
    int justification;
  } cases[] = {
      {0, 0, -10, 0},      // right of the circle, centred vertically
      {45, 0, 0, 0},       // up and right: from its corner
      {90, -20, 0, 2},     // above: centred horizontally
      {180, -40, -10, 1},  // left: right-aligned, centred vertically
      {270, -20, -20, 2},  // below: centred, a whole height lower
      {200, -40, -20, 1},  // down and left
  };
  for (const Case &c : cases) {
    const VtPolarLabelPlace p = vt_polar_label_place(c.degrees, VtPoint2f(0, 0), VtPoint2f(40, 20));
    EXPECT_FLOAT_EQ(p.position.x, c.x) << c.degrees;
    EXPECT_FLOAT_EQ(p.position.y, c.y) << c.degrees;
    EXPECT_EQ(p.justification, c.justification) << c.degrees;
  }
}

// The interval collects magnitudes, so -8 and 3 give a range of 3 to 8, not -8 to 3. Positions
// keep the sign, and a negative one lies across the centre.
TEST_F(PolarAxisTest, NegativeValuesLieOnTheOtherSideAndFeedTheirMagnitude) {
  VtValuePolarAxis *painter = install<VtValuePolarAxis>(radial, VT_AXIS_Y, &angle);
  painter->AddValue(0, 0, -8);
  painter->AddValue(0, 1, 3);
  EXPECT_EQ(painter->GetInterval()->GetMinimum(), 3.0);
  EXPECT_EQ(painter->GetInterval()->GetMaximum(), 8.0);
  painter->SetMinimum(0);
  painter->SetMaximum(10);
  painter->SetDivisionCount(5);
  // The step is 10 / 5 = 2 for each unit of 100, so the value 5 lies at 5 / 2 x 100 = 250. The
  // step must be computed after the bounds and the division count are set.
  painter->ComputeStep();
  radial.SetUnitLength(100);
  EXPECT_FLOAT_EQ(painter->ValueToPosition(&radial, 5), 250.0f);
  EXPECT_FLOAT_EQ(painter->ValueToPosition(&radial, -5), -250.0f);
  // Index 2 lies one unit from the centre, not two.
  EXPECT_FLOAT_EQ(painter->IndexToPosition(&radial, 2), 100.0f);
}

// The angle axis is set up first because the radial painter takes its spokes from it: four majors
// make the radial axis repeat four times.
TEST_F(PolarAxisTest, TheRadialAxisDrawsCirclesAndRepeatsAlongEverySpoke) {
  angles(4, 3);
  VtValuePolarAxis *painter = install<VtValuePolarAxis>(radial, VT_AXIS_Y, &angle);
  painter->SetMinimum(0);
  painter->SetMaximum(4);
  painter->SetDivisionCount(4);
  painter->ComputeStep();
  radial.SetUnitLength(250);
  radial.SetTickStyle(3);
  radial.UpdateTickOutside();
  painter->DrawGridLines(&driver, &radial);
  const std::vector<DeviceCallLog> circles = log.of({"ellipse"});
  // Five major circles (the first of radius 0) and four minor ones.
  ASSERT_EQ(circles.size(), 9u);
  // The last ellipse logged is the outermost and reaches the full length, 4 units x 250.
  EXPECT_FLOAT_EQ(circles[8].rings[0][1].x, 1000.0f);
  log.calls.clear();
  struct Listener : VtObserverLink {
    int heard = 0;
    void Update(VtObserverLink *, const VtClassInfo *, int, intptr_t) override { heard++; }
  } listener;
  // Attached only after the setters above, so that just the notices sent while drawing are
  // counted. It is a local object and is detached before the test ends.
  ASSERT_EQ(listener.Attach(&radial), VT_OK);
  painter->DrawTickMarks(&driver, &radial);
  // Drawing tells nobody the axis changed.
  EXPECT_EQ(listener.heard, 0);
  listener.Detach(&radial);
  // Four spokes, each a line, four major ticks (none at the centre) and
  // four minor ones; the style is back afterwards.
  EXPECT_EQ(log.of({"line", "path"}).size(), 4u * (1u + 4u + 4u));
  EXPECT_EQ(radial.GetTickStyle(), 3);
  VtPath2i outline;
  painter->GetOutline(&driver, &radial, outline);
  // The centre is counted once, then four points on each of the four spokes: 17.
  EXPECT_EQ(outline.GetCount(), 1u + 4u * 4u);
}

// A unit of zero gives no spacing to step along the axis, so the outline must stop at the centre
// instead of dividing the length by it.
TEST_F(PolarAxisTest, AScaleWithoutAUnitHasOnlyTheCentreInItsOutline) {
  VtValuePolarAxis *painter = install<VtValuePolarAxis>(radial, VT_AXIS_Y, &angle);
  radial.SetUnitLength(0);
  VtPath2i outline;
  painter->GetOutline(&driver, &radial, outline);
  EXPECT_EQ(outline.GetCount(), 1u);
}

// Measuring corrects the bounds on the axis itself. A negative minimum becomes 0, and a maximum
// not above it becomes the minimum plus one: -3 and -1 turn into 0 and 1. For -3 and 5 only the
// minimum moves, and 2 and 6 stay.
TEST_F(PolarAxisTest, AFixedRadialScaleStartsAtZeroAndEndsAboveIt) {
  struct Case {
    double minimum, maximum, wantMinimum, wantMaximum;
  } cases[] = {{-3, -1, 0, 1}, {-3, 5, 0, 5}, {2, 6, 2, 6}};
  for (const Case &c : cases) {
    VtValuePolarAxis *painter = install<VtValuePolarAxis>(radial, VT_AXIS_Y, &angle);
    radial.SetFixedMinimum(c.minimum);
    radial.SetFixedMaximum(c.maximum);
    painter->Measure(&driver, &radial, nullptr, nullptr);
    EXPECT_EQ(radial.GetFixedMinimum(), c.wantMinimum) << c.minimum;
    EXPECT_EQ(radial.GetFixedMaximum(), c.wantMaximum) << c.minimum;
  }
}

// x and y are offsets from the axis's far end to the label's lower left corner. For radar at 120
// degrees the tick's 90 gives x = -(20 + 77.9) = -97.9 and y = -(-45 + 140) = -95.
TEST_F(PolarAxisTest, RadialLabelsStandBesideTheAxisByItsAngle) {
  struct Case {
    float degrees;
    bool radar;
    float x, y;
    int justification;
  } cases[] = {
      // The label "10" is 20 by 280 twips. Polar, no ticks: below a
      // horizontal axis, left of a vertical one, 100 twips off.
      {0, false, -10, -(280 + 100), 2},
      {90, false, -(100 + 20), -140, 1},
      // Radar with ticks 180 long (k 90): above a horizontal axis, to the
      // right below 90 degrees, to the left from 90 on.
      {0, true, -10, -(90 + 280), 2},
      {45, true, 90 * 0.70710678f, -(90 * 0.70710678f + 140), 0},
      {90, true, -(20 + 90), -140, 1},
      {120, true, -(20 + 90 * 0.8660254f), -(90 * -0.5f + 140), 1},
  };
  for (const Case &c : cases) {
    log.calls.clear();
    // Both arms meet in a pointer to the polar painter, so the radar painter must stay derived
    // from it.
    VtValuePolarAxis *painter = c.radar ? install<VtValueRadarAxis>(radial, VT_AXIS_Y, &angle)
                                        : install<VtValuePolarAxis>(radial, VT_AXIS_Y, &angle);
    radial.SetTickStyle(c.radar ? 3 : 0);
    radial.SetTickLength(180);
    // Called once the style and the length are both set, as the outer part of the tick depends on
    // them.
    radial.UpdateTickOutside();
    radial.SetPolarAxisAngle(c.degrees);
    painter->SetMinimum(0);
    painter->SetMaximum(10);
    painter->SetDivisionCount(1);
    painter->ComputeStep();
    radial.SetUnitLength(1000);
    painter->DrawLabels(&driver, &radial, 0);
    // At the far end.
    const VtAxisScaleBlock *block = radial.GetScaleLabel(0);
    // One division of 1000 draws two labels, at the centre and at the end. The block keeps the
    // frame of the label drawn last, the one compared here.
    const VtPoint2f end = vt_polar_point(c.degrees, 1000);
    EXPECT_NEAR(block->GetFrame().min.x, end.x + c.x, 1.0f) << c.degrees << c.radar;
    EXPECT_NEAR(block->GetFrame().min.y, end.y + c.y, 1.0f) << c.degrees << c.radar;
    EXPECT_EQ(log.texts().size(), 2u);
  }
}

// B2:F3: five months in B2:F2, numbers below.
class RadarAxisTest : public GridSheetTest {
 protected:
  void SetUp() override {
    GridSheetTest::SetUp();
    driver.SetView2D(VtPoint2f(0, 0), VtPoint2f(0, 0), VtPoint2f(1440, 1440));
    const char *months[] = {"Jan", "Feb", "Mar", "Apr", "May"};
    for (int c = 0; c < 5; c++) {
      enter(1, 1 + c, months[c]);
      enter(2, 1 + c, std::to_string(c + 1));
    }
    // Rows and columns count from 0: rows 1 to 2 and columns 1 to 5 are the cells entered above.
    // Taken by rows, the months become the categories.
    grid.SetSourceRange({1, 2, 1, 5, 0}, doc_);
    grid.SetOrientation(VT_GRID_ROWS);
    radial.SetLength(1000);
    radial.SetUnitLength(250);
    angle.Attach(nullptr, VT_AXIS_X);
    painter.Adopt(vt_new<VtRadarAxis>(&radial));
    VtRef<VtScaleInterval> interval;
    interval.Adopt(vt_new<VtScaleInterval>());
    painter->SetInterval(interval.Get());
    angle.SetPainter(painter.Get());
    VtRef<VtAxisScaleBlock> block;
    block.Adopt(vt_new<VtAxisScaleBlock>());
    angle.SetScaleLabel(0, block.Get());
  }

  VtDataGrid grid;
  FixedText text;
  RenderLog log{&text};
  PickingDriver driver{&text, &log};
  VtAxis angle;
  VtAxis radial;
  // The test holds its own reference, so the painter survives when the axis lets go of it and can
  // be put back.
  VtRef<VtRadarAxis> painter;
};

TEST_F(RadarAxisTest, FiveCategoriesGiveFiveSpokesOf72DegreesLabelledByName) {
  VtChartDataSource source(&grid);
  ASSERT_EQ(source.GetCellCount(), 5);
  // A fixed scale is let go (fixing it released the painter).
  angle.SetFixedScale(-1);
  // The painter must be on the axis again before measuring, which then clears the fixed scale.
  angle.SetPainter(painter.Get());
  ASSERT_EQ(painter->Measure(&driver, &angle, &source, nullptr), VT_OK);
  EXPECT_EQ(angle.IsFixedScale(), 0);
  EXPECT_EQ(angle.GetMajorDivisions(), 5);
  EXPECT_EQ(angle.GetMinorDivisions(), 1);
  // 360 / 5 categories, with a single minor in each, so major and minor steps are equal; index 2
  // lies at 2 x 72 = 144.
  EXPECT_FLOAT_EQ(angle.GetUnitLength(), 72.0f);
  EXPECT_FLOAT_EQ(painter->IndexToPosition(&angle, 2), 144.0f);
  ASSERT_EQ(painter->GetLabelCount(), 5);
  painter->DrawLabels(&driver, &angle, 0);
  EXPECT_EQ(log.texts(), (std::vector<std::string>{"Jan", "Feb", "Mar", "Apr", "May"}));
  // Hidden: no labels.
  log.calls.clear();
  angle.SetHidden(-1);
  painter->DrawLabels(&driver, &angle, 0);
  EXPECT_TRUE(log.texts().empty());
}

// A source without a grid has no cells. Measuring must still succeed and leave a unit of 0 instead
// of dividing the turn by zero, so every index lies at angle 0.
TEST_F(RadarAxisTest, ARadarWithoutCategoriesDrawsNoSpokesLabelsOrCircles) {
  VtChartDataSource empty;
  ASSERT_EQ(painter->Measure(&driver, &angle, &empty, nullptr), VT_OK);
  EXPECT_EQ(angle.GetMajorDivisions(), 0);
  EXPECT_FLOAT_EQ(angle.GetUnitLength(), 0.0f);
  EXPECT_EQ(painter->GetLabelCount(), 0);
  radial.Attach(nullptr, VT_AXIS_Y);
  VtRef<VtValueRadarAxis> values;
  values.Adopt(vt_new<VtValueRadarAxis>(&angle));
  VtRef<VtScaleInterval> interval;
  interval.Adopt(vt_new<VtScaleInterval>());
  values->SetInterval(interval.Get());
  radial.SetPainter(values.Get());
  painter->DrawLabels(&driver, &angle, 0);
  painter->DrawGridLines(&driver, &angle);
  // The radial axis has a length and a unit from SetUp and could draw; it stays silent because the
  // angle axis offers no spoke to repeat it on.
  values->DrawTickMarks(&driver, &radial);
  VtPath2i outline, line;
  painter->GetOutline(&driver, &angle, outline);
  painter->GetLinePoints(&driver, &angle, line);
  // The log is not cleared in this test, so the check covers measuring as well as all three
  // drawing calls.
  EXPECT_TRUE(log.calls.empty());
  EXPECT_EQ(outline.GetCount(), 0u);
  EXPECT_EQ(line.GetCount(), 0u);
  EXPECT_FLOAT_EQ(painter->IndexToPosition(&angle, 3), 0.0f);
}

}  // namespace
}  // namespace vt_test
