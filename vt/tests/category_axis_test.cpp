// Category axis painters over a real data grid on a worksheet, through a
// recording render driver and text of fixed metrics: the divisions and
// levels counted, the labels measured and thinned, slots and ticks along
// the axis, and axes without categories.
#include "vt/chart/category_axis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/chart/axis_placement.h"
#include "vt/chart/axis_scale_block.h"
#include "vt/chart/chart_data_source.h"
#include "vt/chart/value_axis.h"
#include "vt/tests/grid_fixture.h"
#include "vt/tests/render_fixture.h"

namespace vt_test {
namespace {

// Text whose lines are `height` twips, ten twips a character.
class TallText : public FixedText {
 public:
  explicit TallText(float height) {
    // Ascent and line height are both set to the argument, so a label measures the same height by
    // either metric.
    metrics.ascent = height;
    metrics.lineHeight = height;
  }
  const VtFontMetrics *GetFontMetrics() override { return &metrics; }

 private:
  VtFontMetrics metrics;
};

// Categories "C1".."Cn" down column B from row 3, one series of numbers
// in column C named in C2.
class CategoryAxisTest : public GridSheetTest {
 protected:
  void SetUp() override {
    GridSheetTest::SetUp();
    // With 1440 device units to the inch on both axes, one twip is one pixel, so the positions in
    // the log can be compared directly with lengths in twips.
    driver.SetView2D(VtPoint2f(0, 0), VtPoint2f(0, 0), VtPoint2f(1440, 1440));
  }

  // Rows and columns count from 0 here, so row 1, column 2 is cell C2. Further series go in the
  // columns to the right, and the value at category r of series s is r + s. Each call makes a new
  // grid and hands it to the source.
  void fill(int categories, int series = 1) {
    for (int s = 0; s < series; s++) enter(1, 2 + s, "S" + std::to_string(s + 1));
    for (int r = 0; r < categories; r++) {
      enter(2 + r, 1, "C" + std::to_string(r + 1));
      for (int s = 0; s < series; s++) enter(2 + r, 2 + s, std::to_string(r + s));
    }
    grid.Adopt(vt_new<VtDataGrid>());
    // The order is first row, last row, first column, last column. fill(5) gives {1, 6, 1, 2, 0}:
    // B2:C7, which takes in the heading row and the label column as well as the numbers.
    grid->SetSourceRange(
        {1, static_cast<int16_t>(1 + categories), 1, static_cast<int16_t>(1 + series), 0}, doc_);
    source.SetGrid(grid.Get());
  }

  // Puts a new painter, scale interval and label block on the axis; the arguments go to the
  // painter's constructor. The local references end with the call, so the returned pointer is good
  // only while the axis keeps this painter, and a second install() replaces it.
  template <typename Painter = VtCategoryAxis, typename... Args>
  Painter *install(Args... args) {
    axis.Attach(nullptr, VT_AXIS_X);
    VtRef<VtScaleInterval> interval;
    interval.Adopt(vt_new<VtScaleInterval>());
    VtRef<Painter> painter;
    painter.Adopt(vt_new<Painter>(args...));
    painter->SetInterval(interval.Get());
    axis.SetPainter(painter.Get());
    VtRef<VtAxisScaleBlock> block;
    block.Adopt(vt_new<VtAxisScaleBlock>());
    // With margin and depth at zero, neither adds to the positions and fits the cases expect.
    block->SetMargin(0);
    axis.SetScaleLabel(0, block.Get());
    axis.SetDepth(0);
    return painter.Get();
  }

  // Measures, fits and lays out the axis along a flat plot `length`
  // twips wide; the fit's answer.
  int layOut(float length, VtRenderDriverBase &with) {
    cube.max.x = length;
    // Cleared on each call, so that room taken by an earlier layout does not carry over into this
    // one.
    margins = spare = VtBox3f();
    VtFlatAxisPlacement p(&spare, &cube, &cube, &margins);
    p.Classify(0, 0, 0, 0);
    // The two -1 stand where a caller may give counts of its own;
    // ACountOfItsOwnMeasuresNothingAndWaits passes real ones.
    axis.Measure(&with, nullptr, &source, &p, -1, -1);
    const int grew = axis.Fit(&with, &source, &p, -1);
    axis.Layout(&with, &source, &p);
    return grew;
  }

  struct Drawn {
    std::string text;
    VtPoint2f at;
  };
  // A label's place is the first point of its recorded call.
  std::vector<Drawn> labels() const {
    std::vector<Drawn> out;
    for (const DeviceCallLog &c : log.calls) {
      if (c.kind == "text" || c.kind == "textf") out.push_back({c.text, c.rings[0][0]});
    }
    return out;
  }
  // Takes in the axis line, ticks and grid lines alike, in drawing order. Tests tell them apart by
  // position or by clearing the log between the drawings.
  std::vector<DeviceCallLog> lines() const {
    std::vector<DeviceCallLog> out;
    for (const DeviceCallLog &c : log.calls) {
      if (c.kind == "line" || c.kind == "path") out.push_back(c);
    }
    return out;
  }

  VtRef<VtDataGrid> grid;
  VtChartDataSource source;
  VtAxis axis;
  VtBox3f spare;
  // layOut() overwrites max.x with its length; a test that builds its own placement gets these
  // 3000 twips.
  VtBox3f cube{{0, 0, 0}, {3000, 1440, 0}};
  VtBox3f margins;
  // Members are built in declaration order, and the log takes the text while the driver takes
  // both, so these three have to stay in this order.
  FixedText text;
  RenderLog log{&text};
  PickingDriver driver{&text, &log};
};

TEST_F(CategoryAxisTest, CountsOneDivisionPerCategoryOrOneFewerOnTheTicks) {
  fill(5);
  // Between the ticks five categories need five slots; on the ticks they are the ends of four
  // gaps.
  const struct { int onTicks, divisions; } cases[] = {{0, 5}, {-1, 4}};
  for (const auto &c : cases) {
    install();
    // Allowed in both cases, so that onTicks alone makes the difference.
    axis.SetOnTickMarksAllowed(-1);
    axis.SetOnTickMarks(c.onTicks);
    EXPECT_EQ(axis.GetLabelRowCount(&source), 1);
    EXPECT_EQ(axis.GetMajorDivisions(), c.divisions) << c.onTicks;
  }
  VtZClusteredAxis *z = install<VtZClusteredAxis>();
  EXPECT_EQ(z->GetLabelSource(), 1);
  EXPECT_EQ(axis.GetLabelRowCount(&source), 1);
  EXPECT_EQ(axis.GetMajorDivisions(), 1) << "one division whatever the series";
}

TEST_F(CategoryAxisTest, LabelsThatDoNotFitAreThinned) {
  // The automatic cases use the same sum as the first: 6000 / 460 = 13 labels fit, so (12 - 1) /
  // 13 + 1 = 1, and four categories on 3000 give (4 - 1) / 6 + 1 = 1. The fixed ones step through
  // the categories whether or not the labels fit.
  struct Case {
    int categories;
    float length, labelHeight;
    int fixedInterval;  // 0: automatic
    int interval;
    // Left empty where only the number of labels is compared, one for each category.
    std::vector<std::string> drawn;
  } cases[] = {
      // 3000 / (60 + 400) = 6 labels fit: (12 - 1) / 6 + 1 = 2.
      {12, 3000, 400, 0, 2, {"C1", "C3", "C5", "C7", "C9", "C11"}},
      {12, 6000, 400, 0, 1, {}},
      {4, 3000, 400, 0, 1, {"C1", "C2", "C3", "C4"}},
      // A fixed scale keeps the user's interval.
      {12, 3000, 400, 5, 5, {"C1", "C6", "C11"}},
      {4, 3000, 400, 3, 3, {"C1", "C4"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.categories) + " on " + std::to_string(c.length));
    // Gives each case a new sheet. The axis is a member that SetUp() does not rebuild, so its
    // settings can last into the next case.
    TearDown();
    SetUp();
    fill(c.categories);
    TallText tall(c.labelHeight);
    RenderLog tallLog{&tall};
    PickingDriver tallDriver{&tall, &tallLog};
    tallDriver.SetView2D(VtPoint2f(0, 0), VtPoint2f(0, 0), VtPoint2f(1440, 1440));
    // Set before install() and expected to hold after it. Nothing turns it off again, so the
    // automatic cases have to come before the fixed ones.
    if (c.fixedInterval != 0) axis.SetFixedScale(-1);
    VtCategoryAxis *painter = install();
    // Follows install(), which gives the painter a new scale interval.
    if (c.fixedInterval != 0) axis.SetLabelInterval(c.fixedInterval);
    layOut(c.length, tallDriver);
    EXPECT_FLOAT_EQ(painter->GetMaxHeightPerSlot(0), c.labelHeight);
    EXPECT_EQ(axis.GetLabelInterval(), c.interval);
    // Only the labels thin out here: the narrowest slot is 3000 / 12 = 250 twips, ample room for a
    // tick at each.
    EXPECT_EQ(axis.GetTickInterval(), 1);
    painter->DrawTickMarks(&tallDriver, &axis);
    std::vector<std::string> drawn;
    for (const DeviceCallLog &call : tallLog.calls) {
      if (call.kind == "text" || call.kind == "textf") drawn.push_back(call.text);
    }
    if (!c.drawn.empty()) {
      EXPECT_EQ(drawn, c.drawn);
    } else {
      EXPECT_EQ(static_cast<int>(drawn.size()), c.categories);
    }
  }
}

TEST_F(CategoryAxisTest, SlotsSplitTheLengthAndLabelsCentreOnThem) {
  fill(5);
  // Five slots of 3000 / 5 = 600 put the first category at 300; four gaps of 3000 / 4 = 750 put it
  // at 0.
  const struct {
    int onTicks;
    float unit, firstPosition, firstLabel;
  } cases[] = {
      {0, 600, 300, 300},  // between the ticks: mid-slot
      {-1, 750, 0, 0},     // on the ticks: at the tick
  };
  for (const auto &c : cases) {
    // The log keeps growing across cases, and labels() would return those of the case before too.
    log.calls.clear();
    VtCategoryAxis *painter = install();
    axis.SetOnTickMarksAllowed(-1);
    axis.SetOnTickMarks(c.onTicks);
    layOut(3000, driver);
    EXPECT_FLOAT_EQ(axis.GetUnitLength(), c.unit);
    EXPECT_FLOAT_EQ(painter->IndexToPosition(&axis, 0), c.firstPosition);
    EXPECT_FLOAT_EQ(painter->IndexToPosition(&axis, 2), c.firstPosition + 2 * c.unit);
    // A value counts as its whole category: 2.7 lands on category 2, at 300 + 2 x 600 = 1500, and
    // not part of the way to the next.
    EXPECT_FLOAT_EQ(painter->ValueToPosition(&axis, 2.7), c.firstPosition + 2 * c.unit);
    painter->DrawTickMarks(&driver, &axis);
    const std::vector<Drawn> drawn = labels();
    ASSERT_EQ(drawn.size(), 5u);
    for (size_t i = 0; i < drawn.size(); i++) {
      EXPECT_EQ(drawn[i].text, "C" + std::to_string(i + 1));
      // Centred text.
      EXPECT_NEAR(drawn[i].at.x, c.firstLabel + c.unit * static_cast<float>(i), 1.5f) << i;
      // Below the axis line (the device runs y down).
      EXPECT_GT(drawn[i].at.y, 0.0f);
    }
  }
}

TEST_F(CategoryAxisTest, TicksStandBetweenCategoriesAtTheirInterval) {
  fill(4);
  // Four categories make slots of 750 between the ticks, or three gaps of 1000 on them. In the
  // second case the gap ends already are the boundaries, so no position repeats. Style 0 draws no
  // ticks but keeps the axis line.
  const struct {
    int tickStyle, onTicks;
    std::vector<float> ticks;  // along the axis, the line left out
  } cases[] = {
      // Slot starts, then the two boundaries again.
      {3, 0, {0, 750, 1500, 2250, 0, 3000}},
      {3, -1, {0, 1000, 2000, 3000}},
      {0, 0, {}},
  };
  for (const auto &c : cases) {
    log.calls.clear();
    VtCategoryAxis *painter = install();
    axis.SetTickStyle(c.tickStyle);
    axis.SetOnTickMarksAllowed(-1);
    axis.SetOnTickMarks(c.onTicks);
    layOut(3000, driver);
    painter->DrawTickMarks(&driver, &axis);
    std::vector<DeviceCallLog> drawn = lines();
    ASSERT_FALSE(drawn.empty());
    // The axis line first.
    EXPECT_FLOAT_EQ(drawn[0].rings[0][1].x - drawn[0].rings[0][0].x, 3000);
    std::vector<float> ticks;
    for (size_t i = 1; i < drawn.size(); i++) {
      // A tick is upright, so both its ends share one x.
      EXPECT_FLOAT_EQ(drawn[i].rings[0][0].x, drawn[i].rings[0][1].x);
      ticks.push_back(drawn[i].rings[0][0].x);
    }
    EXPECT_EQ(ticks, c.ticks) << c.tickStyle << " " << c.onTicks;
  }
}

TEST_F(CategoryAxisTest, GridLinesFollowTheTickInterval) {
  fill(6);
  axis.SetFixedScale(-1);
  VtCategoryAxis *painter = install();
  axis.SetTickInterval(2);
  layOut(3000, driver);
  painter->DrawGridLines(&driver, &axis);
  std::vector<float> at;
  for (const DeviceCallLog &c : lines()) at.push_back(c.rings[0][0].x);
  // Slots are 3000 / 6 = 500 twips, so an interval of 2 gives a line every 1000, with the last on
  // the far end of the axis.
  EXPECT_EQ(at, (std::vector<float>{0, 1000, 2000, 3000}));
}

TEST_F(CategoryAxisTest, TicksAndGridLinesTooCloseThinWithTheLabels) {
  // Slots of a third of a pixel and of a quarter of the axis at one pixel
  // per twip; the labels of the first are thinned.
  const struct {
    int categories;
    bool thinned;
  } cases[] = {{10000, true}, {4, false}};
  // The thinned case goes first because the log is not cleared at the top of the loop: its counts
  // would otherwise include the lines of an earlier case.
  for (const auto &c : cases) {
    TearDown();
    SetUp();
    fill(c.categories);
    VtCategoryAxis *painter = install();
    axis.SetTickStyle(3);
    layOut(3000, driver);
    painter->DrawTickMarks(&driver, &axis);
    // Boxes count along with text, so a label drawn as a box is not missed.
    const int labelSlots = static_cast<int>(log.of({"text", "textf", "box"}).size());
    std::set<float> ticks;  // the boundary ticks may fall on a slot's
    for (const DeviceCallLog &line : lines()) {
      // Equal x at both ends picks the ticks and leaves out the axis line, which runs along x.
      if (line.rings[0][0].x == line.rings[0][1].x) ticks.insert(line.rings[0][0].x);
    }
    // From here lines() returns grid lines only.
    log.calls.clear();
    painter->DrawGridLines(&driver, &axis);
    const int grid = static_cast<int>(lines().size());
    EXPECT_EQ(axis.GetLabelInterval() > 1, c.thinned) << c.categories;
    EXPECT_EQ(axis.GetTickInterval(), axis.GetLabelInterval()) << c.categories;
    EXPECT_GT(grid, 1) << c.categories;
    if (!c.thinned) continue;
    // Allows one tick for each label drawn and one more for the far end; at an interval of 1 there
    // would be thousands.
    EXPECT_LE(static_cast<int>(ticks.size()), labelSlots + 1);
    EXPECT_LE(grid, labelSlots + 1);
  }
}

TEST_F(CategoryAxisTest, AMapWithoutALabelShowsTheNearestEarlierOne) {
  fill(4);
  // No label for the third category.
  enter(4, 1, "");
  // The same range as fill(4) set, given again now that the label cell is empty.
  grid->SetSourceRange({1, 5, 1, 2, 0}, doc_);
  // Static, so that the map outlives the painter, which the fixture's axis still holds when the
  // test body ends.
  static const int map[] = {0, 1, 2, 3};
  VtCategoryAxis *painter = install(map, 0);
  layOut(3000, driver);
  painter->DrawTickMarks(&driver, &axis);
  std::vector<std::string> drawn;
  for (const Drawn &d : labels()) drawn.push_back(d.text);
  EXPECT_EQ(drawn, (std::vector<std::string>{"C1", "C2", "C2", "C4"}));
}

TEST_F(CategoryAxisTest, AxesWithoutCategoriesOrDivisionsStayFinite) {
  // One category on the ticks is the hard case: it leaves 1 - 1 = 0 divisions to share the length.
  const struct { int categories, onTicks; } cases[] = {{0, 0}, {0, -1}, {1, -1}, {1, 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.categories) + " " + std::to_string(c.onTicks));
    TearDown();
    SetUp();
    // Without categories the source has no grid at all. These cases come first because a grid once
    // given to the source stays there through TearDown() and SetUp().
    if (c.categories > 0) fill(c.categories);
    VtCategoryAxis *painter = install();
    axis.SetOnTickMarksAllowed(-1);
    axis.SetOnTickMarks(c.onTicks);
    layOut(3000, driver);
    EXPECT_TRUE(std::isfinite(axis.GetUnitLength()));
    EXPECT_GE(axis.GetLabelInterval(), 1);
    // 1e300 fits neither an int nor a float, so a plain conversion could not give a finite
    // position.
    EXPECT_TRUE(std::isfinite(painter->ValueToPosition(&axis, 1e300)));
    painter->DrawTickMarks(&driver, &axis);
    painter->DrawGridLines(&driver, &axis);
    for (const DeviceCallLog &call : lines()) {
      for (const VtPoint2f &p : call.rings[0])
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
  }
}

TEST_F(CategoryAxisTest, ACountOfItsOwnMeasuresNothingAndWaits) {
  fill(4);
  VtCategoryAxis *painter = install();
  VtFlatAxisPlacement p(&spare, &cube, &cube, &margins);
  p.Classify(0, 0, 0, 0);
  // Of the counts 3 and 5 the first becomes the divisions. The call succeeds, yet no text is
  // measured and the axis does not count as laid out. The equal pair 4 and 4, which is also the
  // grid's own count, measures as usual.
  EXPECT_EQ(axis.Measure(&driver, nullptr, &source, &p, 3, 5), VT_OK);
  EXPECT_FALSE(painter->HasMeasurements());
  EXPECT_EQ(axis.GetMajorDivisions(), 3);
  EXPECT_EQ(axis.IsLaidOut(), 0);
  EXPECT_EQ(axis.Measure(&driver, nullptr, &source, &p, 4, 4), VT_OK);
  EXPECT_TRUE(painter->HasMeasurements());
  EXPECT_NE(axis.IsLaidOut(), 0);
}

TEST_F(CategoryAxisTest, CopiesItsMeasurementsAndRefusesOtherPainters) {
  fill(3);
  // Reverses the categories, so the copy is compared with a map other than the plain order.
  static const int map[] = {2, 1, 0};
  VtCategoryAxis *painter = install(map, 0);
  layOut(3000, driver);
  VtRef<VtCategoryAxis> copy;
  copy.Adopt(static_cast<VtCategoryAxis *>(painter->Clone()));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetLevelCount(), 1);
  // The copy was never laid out itself, so these sizes can only come from the original.
  EXPECT_FLOAT_EQ(copy->GetMaxWidth(0), painter->GetMaxWidth(0));
  EXPECT_FLOAT_EQ(copy->GetMaxHeight(0), painter->GetMaxHeight(0));
  EXPECT_TRUE(copy->IsEqual(painter));
  VtValueAxis value;
  EXPECT_EQ(copy->CopyFrom(&value), VT_INCOMPATIBLE);
  EXPECT_EQ(painter->GetScaleKind(), 0);
  EXPECT_EQ(axis.IsValueScale(), 0);
  EXPECT_EQ(painter->GetDefaultTickStyle(), 3);
}

TEST_F(CategoryAxisTest, LabelsOffLeaveTheTicks) {
  fill(4);
  VtCategoryAxis *painter = install();
  axis.SetTickStyle(3);
  layOut(3000, driver);
  // Switched off after the layout, so this tests the drawing alone: the labels were still
  // measured.
  axis.SetLabelsOff(-1);
  painter->DrawTickMarks(&driver, &axis);
  EXPECT_TRUE(labels().empty());
  // The tick at 0 is drawn twice, once for the first slot and once as a boundary, and both count.
  EXPECT_EQ(lines().size(), 1u + 4u + 2u) << "the line, a tick per slot, both ends";
}

// The sheet charts place an axis by its length and offset alone.
TEST_F(CategoryAxisTest, LengthAndOffsetPlaceTheSlots) {
  fill(4);
  VtCategoryAxis *painter = install();
  layOut(3000, driver);
  axis.SetLength(4000);
  axis.SetOffset(500);
  // Follows the new length and offset so that the unit is taken from them: 4000 / 4 = 1000, where
  // the layout on 3000 had 750.
  painter->SaveScale(nullptr, &axis);
  EXPECT_FLOAT_EQ(axis.GetUnitLength(), 1000);
  // The offset plus half a slot; category 3 adds three whole slots to that, and the end is 500 +
  // 4000.
  EXPECT_FLOAT_EQ(axis.ValueToPosition(0), 500 + 500);
  EXPECT_FLOAT_EQ(axis.ValueToPosition(3), 500 + 3500);
  EXPECT_FLOAT_EQ(axis.GetEndPosition(), 4500);
}

}  // namespace
}  // namespace vt_test
