/*
 * Checks how a plot's surface description turns an axis, user levels or gradient limits into
 * contour levels and coloured bands, and what it keeps when assigned or stored and loaded. Tests
 * that need data first build a chart with a value axis, then change the description held by the
 * plot, and then call Prepare, Recompute or SetColorMode before reading levels, bands or the level
 * axis. The tests of series splitting, data ranges and matrix turning read the chart's data source
 * directly.
 */
#include "vt/plot/surface_desc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "vt/base/status.h"
#include "vt/chart/chart_data_source.h"
#include "vt/plot/surface_data.h"
#include "vt/tests/bar_fixture.h"

namespace {

class SurfaceDescTest : public vt_test::BarChartTest {
 protected:
  // A chart over `rows` (points by series) whose value axis runs from
  // `min` to `max` in `divisions` steps.
  void surface_over(const std::vector<std::vector<std::string>> &rows, double min, double max,
                    int divisions) {
    // The chart has to exist before the axis is installed, because the steps below reach the axis
    // through plot.
    chart_over(rows, vt_test::kBar2d);
    VtRef<VtAxisPainter> painter;
    painter.Adopt(vt_new<VtAxisPainter>());
    // The step follows from the range: 0 to 100 in 5 divisions gives 20. Equal ends give a step of
    // 0, which the equal-limits test uses on purpose; divisions must not be 0.
    install_axis(plot->GetYAxis(), painter.Get(), min, max, (max - min) / divisions, divisions);
    plot->GetYAxis()->SetUnitLength(100);
  }
  // Returns the plot's own description by reference, so a setter called on it changes the charted
  // plot directly, without SetSurfaceDesc.
  VtSurfaceDesc &desc() { return plot->GetSurfaceDesc(); }
  std::vector<double> levels() {
    std::vector<double> out;
    VtArray &all = desc().GetLevels();
    for (int i = 0; i < all.GetSize(); i++) {
      // An empty slot is reported as -1, so a hole in the array fails the comparison instead of
      // being dereferenced.
      out.push_back(all.GetAt(i) ? static_cast<VtCLineItem *>(all.GetAt(i))->level : -1);
    }
    return out;
  }
  void add_level(double level) {
    VtCLineItem *item = vt_new<VtCLineItem>();
    item->level = level;
    // Writing at the index equal to the size appends. The Release below gives up the creator's
    // reference, so the item lives on through the array's.
    desc().GetLevels().SetAt(desc().GetLevels().GetSize(), item);
    item->Release();
  }
  const std::vector<std::vector<std::string>> kSmall = {{"1", "2"}, {"3", "4"}};
};

TEST_F(SurfaceDescTest, ANewDescriptionHasTheDefaults) {
  VtSurfaceDesc fresh;
  EXPECT_EQ(fresh.GetElementFlags(), 0x0F);
  EXPECT_EQ(fresh.GetContourFlags(), 0x3201);
  EXPECT_NE(fresh.GetAutomaticLevels(), 0);
  EXPECT_EQ(fresh.GetColorMode(), 0);
  EXPECT_EQ(fresh.GetLevels().GetSize(), 0);
  EXPECT_EQ(fresh.GetGradientStart().pen.colour.GetGreen(), 0);
  EXPECT_EQ(fresh.GetGradientEnd().pen.colour.GetGreen(), 255);
  EXPECT_EQ(fresh.GetGradientEnd().pen.colour.GetRed(), 255);
  // A description outside any plot measures its levels on the axis it contains, hence the
  // comparison of addresses.
  EXPECT_EQ(fresh.GetLevelAxis(), &fresh.GetOwnAxis());
}

TEST_F(SurfaceDescTest, AutomaticLevelsAreTheTicksAfterTheFirst) {
  // Ticks fall at 0, 20, 40, 60, 80 and 100. Dropping the first leaves five levels, so the last
  // band has index 4.
  surface_over(kSmall, 0, 100, 5);
  EXPECT_EQ(desc().Prepare(chart.Get()), VT_OK);
  EXPECT_EQ(levels(), (std::vector<double>{20, 40, 60, 80, 100}));
  EXPECT_EQ(desc().GetLevelAxis(), plot->GetYAxis());
  EXPECT_EQ(desc().GetLastBand(), 4);
  EXPECT_EQ(desc().GetBandCount(), 5);
  EXPECT_DOUBLE_EQ(desc().GetLevel(0), 20);
}

TEST_F(SurfaceDescTest, TheGradientRunsInThirtySevenBands) {
  // A range of 37 over 37 bands makes each band one unit wide, so band i ends at i + 1.
  surface_over(kSmall, 0, 37, 1);
  EXPECT_EQ(desc().SetColorMode(chart.Get(), VT_SURFACE_GRADIENT, -1), VT_OK);
  ASSERT_EQ(desc().GetBandCount(), 37);
  for (int i = 0; i < 37; i++) {
    EXPECT_DOUBLE_EQ(desc().GetBandLevel(i), i + 1) << i;
    const VtColor &c = desc().GetBandBrush(i).background;  // a solid brush's colour
    EXPECT_EQ(c.GetRed(), 255);
    // Red stays full while green climbs from 0 to 255 over 36 steps in whole-number division: band
    // 1 gets 255 / 36 = 7, band 18 gets 4590 / 36 = 127, and band 36 reaches 255.
    EXPECT_EQ(c.GetGreen(), i * 255 / 36) << i;
    EXPECT_EQ(c.GetBlue(), 0);
  }
  EXPECT_EQ(desc().GetBandBrush(1).background.GetGreen(), 7);
  EXPECT_EQ(desc().GetBandBrush(18).background.GetGreen(), 127);
}

TEST_F(SurfaceDescTest, EqualGradientLimitsTakeTheAxisRangeOrOneMore) {
  surface_over(kSmall, 5, 5, 1);
  desc().SetAutomaticLevels(0);
  VtCLineItem same(VtColor(255, 0, 0));
  // Both limits at 3 span nothing, so the axis range replaces them. That runs from 5 to 5 and is
  // empty too, so the end becomes 5 + 1 = 6, where band 36 stops.
  same.level = 3;
  desc().SetGradientStart(same);
  desc().SetGradientEnd(same);
  desc().SetColorMode(chart.Get(), VT_SURFACE_GRADIENT, 0);
  EXPECT_EQ(desc().BuildGradientBands(), VT_OK);
  EXPECT_DOUBLE_EQ(desc().GetGradientStart().level, 5);
  EXPECT_DOUBLE_EQ(desc().GetBandLevel(36), 6);
}

TEST_F(SurfaceDescTest, AGradientOnALogAxisFromZeroStartsAtTheAxisMinimum) {
  chart_over(kSmall, vt_test::kBar2d);
  VtAxis *axis = plot->GetYAxis();
  axis->SetScaleType(VT_SCALE_LOG);
  VtRef<VtAxisPainter> painter;
  painter.Adopt(vt_new<VtAxisPainter>());
  VtRef<VtLogInterval> log;
  log.Adopt(vt_new<VtLogInterval>(10));
  log->SetMinimum(1);
  log->SetMaximum(1000);
  // Three divisions from 1 to 1000 are one decade each, with ticks at 1, 10, 100 and 1000.
  log->SetDivisions(3);
  painter->SetInterval(log.Get());
  axis->SetPainter(painter.Get());
  axis->SetUnitLength(100);
  desc().SetAutomaticLevels(0);
  VtCLineItem from(VtColor(255, 0, 0)), to(VtColor(255, 255, 0));
  // Zero has no finite logarithm, so the start must be raised to the axis minimum of 1; otherwise
  // the band levels could come out infinite or not a number.
  from.level = 0;
  to.level = 1000;
  desc().SetGradientStart(from);
  desc().SetGradientEnd(to);
  desc().SetColorMode(chart.Get(), VT_SURFACE_GRADIENT, 0);
  ASSERT_EQ(desc().GetBandCount(), 37);
  EXPECT_DOUBLE_EQ(desc().GetGradientStart().level, 1);
  for (int i = 0; i < 37; i++) {
    EXPECT_TRUE(std::isfinite(desc().GetBandLevel(i))) << i;
    EXPECT_GT(desc().GetBandLevel(i), 1) << i;
  }
  EXPECT_DOUBLE_EQ(desc().GetBandLevel(36), 1000);
}

TEST_F(SurfaceDescTest, UserLevelsOnTheOwnAxisSetItsRange) {
  surface_over(kSmall, 0, 100, 5);
  desc().SetAutomaticLevels(0);
  // Separate level data moves the levels from the plot's Y axis to the description's own axis.
  desc().SetSeparateLevelData(-1);
  for (double level : {10, 20, 30, 40}) add_level(level);
  desc().Recompute(chart.Get());
  VtAxis *own = &desc().GetOwnAxis();
  EXPECT_EQ(desc().GetLevelAxis(), own);
  // The expected minimum lies one level step below the lowest level, 10 - 10 = 0, so the first
  // band has a width as well.
  EXPECT_DOUBLE_EQ(own->GetMinimum(), 0);
  EXPECT_DOUBLE_EQ(own->GetMaximum(), 40);
  EXPECT_FLOAT_EQ(own->GetLength(), 720);
}

TEST_F(SurfaceDescTest, TwoUserLevelsTakeTheRangeOfTheLevelData) {
  surface_over({{"1", "2", "3"}, {"4", "5", "9"}}, 0, 100, 5);
  desc().SetAutomaticLevels(0);
  desc().SetSeparateLevelData(-1);
  for (double level : {10, 20}) add_level(level);
  desc().Recompute(chart.Get());
  // Three series: heights series 0, levels series 1 and 2.
  EXPECT_DOUBLE_EQ(desc().GetOwnAxis().GetMinimum(), 2);
  // Series 1 and 2 hold 2, 3, 5 and 9, which give the range 2 to 9. The user levels 10 and 20 do
  // not set it.
  EXPECT_DOUBLE_EQ(desc().GetOwnAxis().GetMaximum(), 9);
}

TEST_F(SurfaceDescTest, ColorModeTwoWithAutomaticLevelsIsTheGradient) {
  surface_over(kSmall, 0, 100, 5);
  // The last argument switches automatic levels. With -1 the requested user colours turn into the
  // gradient; the same request with 0 is kept.
  desc().SetColorMode(chart.Get(), VT_SURFACE_USER_COLORS, -1);
  EXPECT_EQ(desc().GetColorMode(), VT_SURFACE_GRADIENT);
  desc().SetColorMode(chart.Get(), VT_SURFACE_USER_COLORS, 0);
  EXPECT_EQ(desc().GetColorMode(), VT_SURFACE_USER_COLORS);
}

TEST_F(SurfaceDescTest, SeriesColoursFollowTheAutomaticCycle) {
  surface_over(kSmall, 0, 100, 5);
  desc().Prepare(chart.Get());
  const VtColor &first = desc().GetLinePen(0).colour;
  EXPECT_EQ(first.GetRed(), 255);
  EXPECT_EQ(first.GetGreen(), 0);
  EXPECT_EQ(desc().GetBandBrush(1).foreground.GetGreen(), 255);
}

TEST_F(SurfaceDescTest, FiveSeriesSplitIntoHeightsAndLevels) {
  surface_over({{"1", "2", "3", "4", "5"}}, 0, 100, 5);
  desc().SetSeparateLevelData(-1);
  VtRect2i heights, levelData;
  // The heights take the whole-number half of the series, 5 / 2 = 2, and the level data the other
  // three. Rectangle ends are inclusive, with points in x and series in y, so one point gives a
  // max.x of 0.
  desc().ComputeGrid(chart->GetDataSource(), &heights, &levelData);
  EXPECT_EQ(heights.min.y, 0);
  EXPECT_EQ(heights.max.y, 1);
  EXPECT_EQ(levelData.min.y, 2);
  EXPECT_EQ(levelData.max.y, 4);
  EXPECT_EQ(levelData.max.x, 0);
}

TEST_F(SurfaceDescTest, MissingCellsReadAsZero) {
  surface_over({{"", ""}, {"", ""}}, 0, 100, 5);
  // Starting at -1 shows that the call really writes both results, even when no cell holds a
  // number.
  double minimum = -1, maximum = -1;
  desc().GetDataRange(chart->GetDataSource(), &minimum, &maximum);
  EXPECT_EQ(minimum, 0);
  EXPECT_EQ(maximum, 0);
}

TEST_F(SurfaceDescTest, TheQuadrantTurnsTheMatrix) {
  surface_over({{"1", "2", "3"}, {"4", "5", "6"}}, 0, 100, 5);
  const VtRect2i all(VtPoint2i(0, 0), VtPoint2i(1, 2));
  // 135 degrees falls in quadrant 1, where points become columns and both directions are reversed:
  // (0, 0) reads the last point's last series, 6, and (1, 2) the first point's first, 1.
  VtSurfaceData turned(chart->GetDataSource(), nullptr, all, 135);
  EXPECT_EQ(turned.GetQuadrant(), 1);
  EXPECT_EQ(turned.GetColumnCount(), 2);
  EXPECT_FLOAT_EQ(turned.GetValue(0, 0), 6);
  EXPECT_FLOAT_EQ(turned.GetValue(1, 2), 1);
  // -90 degrees counts as 270, quadrant 3. Points are still the columns but run forwards, so (1,
  // 0) is the second point's first series, 4.
  VtSurfaceData straight(chart->GetDataSource(), nullptr, all, -90);
  EXPECT_EQ(straight.GetQuadrant(), 3);
  EXPECT_FLOAT_EQ(straight.GetValue(1, 0), 4);
  VtSurfaceData first(chart->GetDataSource(), nullptr, all, 0);
  EXPECT_EQ(first.GetColumnCount(), 3);
  // In quadrant 0 the series are the columns, running backwards, while the points run forwards:
  // column 0 is the third series and row 1 the second point, so the value is 6.
  EXPECT_FLOAT_EQ(first.GetValue(0, 1), 6);
}

TEST_F(SurfaceDescTest, SmoothingIsBoundedOnSettingAndReading) {
  VtSurfaceDesc steps;
  const struct { int given, kept; } cases[] = {{-1, 0}, {65535, 50}, {7, 7}, {50, 50}, {51, 50}};
  for (const auto &c : cases) {
    steps.SetSmoothing(c.given, c.given);
    EXPECT_EQ(steps.GetSmoothing(0), c.kept) << c.given;
    EXPECT_EQ(steps.GetSmoothing(1), c.kept) << c.given;
  }
  // A stored count of 65535 reads back as 50.
  steps.SetSmoothing(37, 41);
  vt_test::Bytes bytes = store(&steps);
  // The two counts are stored as neighbouring 16-bit values, low byte first. Filling these four
  // bytes with 0xff makes each 65535 without passing through the setter, so the limit must also
  // hold for loaded data.
  const char mark[] = {37, 0, 41, 0};
  auto at = std::search(bytes.begin(), bytes.end(), mark, mark + 4);
  ASSERT_NE(at, bytes.end());
  std::fill(at, at + 4, static_cast<char>(0xff));
  int status = -1;
  VtRef<VtSurfaceDesc> loaded;
  loaded.Adopt(static_cast<VtSurfaceDesc *>(load(bytes, &VtSurfaceDesc::classInfo, &status)));
  ASSERT_EQ(status, VT_OK);
  EXPECT_EQ(loaded->GetSmoothing(0), 50);
  EXPECT_EQ(loaded->GetSmoothing(1), 50);
}

TEST_F(SurfaceDescTest, StoredLevelsComeBackAscending) {
  surface_over(kSmall, 0, 100, 5);
  desc().SetAutomaticLevels(0);
  // The levels go in out of order on purpose, so the ascending result cannot simply be the order
  // of insertion.
  for (double level : {30, 10, 20}) add_level(level);
  int status = -1;
  const vt_test::Bytes bytes = store(&desc(), &status);
  ASSERT_EQ(status, VT_OK);
  VtRef<VtSurfaceDesc> loaded;
  loaded.Adopt(static_cast<VtSurfaceDesc *>(load(bytes, &VtSurfaceDesc::classInfo, &status)));
  ASSERT_EQ(status, VT_OK);
  ASSERT_EQ(loaded->GetLevels().GetSize(), 3);
  for (int i = 0; i < 3; i++) {
    EXPECT_DOUBLE_EQ(static_cast<VtCLineItem *>(loaded->GetLevels().GetAt(i))->level,
                     10.0 * (i + 1));
  }
  EXPECT_EQ(loaded->GetAutomaticLevels(), 0);
}

TEST_F(SurfaceDescTest, AssignSharesLevelsAndComparesSettings) {
  surface_over(kSmall, 0, 100, 5);
  desc().Prepare(chart.Get());
  VtSurfaceDesc copy;
  ASSERT_EQ(copy.Assign(desc()), VT_OK);
  EXPECT_TRUE(copy.IsEqual(&desc()));
  // Equal pointers mean the level items are shared, not duplicated: changing an item through one
  // description shows in the other.
  EXPECT_EQ(copy.GetLevels().GetAt(0), desc().GetLevels().GetAt(0));
  EXPECT_EQ(copy.GetLevelAxis(), plot->GetYAxis());
  copy.SetShowLines(-1);
  EXPECT_FALSE(copy.IsEqual(&desc()));
  // The plot takes over the copy's settings, and desc() is fetched again below to read them from
  // the plot.
  plot->SetSurfaceDesc(copy);
  EXPECT_EQ(desc().GetContourFlags() & VT_CONTOUR_LINES, VT_CONTOUR_LINES);
}

TEST_F(SurfaceDescTest, LineItemsStoreTheirLabel) {
  // Three different channel values let a mix-up of the colour order show when blue is read back as
  // 3.
  VtCLineItem item(VtColor(1, 2, 3));
  EXPECT_EQ(item.pen.style, 9);
  EXPECT_FLOAT_EQ(item.pen.width, 20.0f);
  EXPECT_EQ(item.brush.pattern, 20);
  item.level = 4.5;
  VtRef<VtString> label;
  label.Adopt(vt_new<VtString>());
  label->SetText("High");
  item.SetLabel(label.Get());
  int status = -1;
  const vt_test::Bytes bytes = store(&item, &status);
  ASSERT_EQ(status, VT_OK);
  VtRef<VtCLineItem> back;
  back.Adopt(static_cast<VtCLineItem *>(load(bytes, &VtCLineItem::classInfo, &status)));
  ASSERT_EQ(status, VT_OK);
  EXPECT_DOUBLE_EQ(back->level, 4.5);
  ASSERT_NE(back->GetLabel(), nullptr);
  EXPECT_STREQ(back->GetLabel()->GetText(), "High");
  EXPECT_EQ(back->pen.colour.GetBlue(), 3);
  VtCBandItem band;
  // A band item accepts a line item as its source and takes its level, while an unrelated class
  // such as a string is refused with a status.
  EXPECT_EQ(band.CopyFrom(back.Get()), VT_OK);
  EXPECT_DOUBLE_EQ(band.level, 4.5);
  VtString other;
  EXPECT_EQ(band.CopyFrom(&other), VT_INCOMPATIBLE);
}

}  // namespace
