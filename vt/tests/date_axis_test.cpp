// The date axis painter through a recording render driver and text of
// fixed metrics: units chosen by the days shown, boundaries of the label
// rows, ticks, grid lines and labels only where a unit begins, the fit
// of the label rows and scales that would divide by zero.
#include "vt/chart/date_axis.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/datetime.h"
#include "vt/base/status.h"
#include "vt/base/string_value.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/chart/axis_placement.h"
#include "vt/chart/axis_scale_block.h"
#include "vt/chart/date_interval.h"
#include "vt/tests/render_fixture.h"

namespace {

using vt_test::DeviceCallLog;

double day(int year, int month, int dayOfMonth) {
  VtDateTime d;
  EXPECT_EQ(d.SetComponents(year, month, dayOfMonth, 0, 0, 0), VT_OK);
  return d.GetValue();
}

class DateAxisTest : public vt_test::RenderTest {
 protected:
  // The host's short month names, as the start-up loads them.
  void SetUp() override {
    vt_test::RenderTest::SetUp();
    static unsigned char names[12][5] = {"\3Jan", "\3Feb", "\3Mar", "\3Apr", "\3May", "\3Jun",
                                         "\3Jul", "\3Aug", "\3Sep", "\3Oct", "\3Nov", "\3Dec"};
    for (int m = 0; m < 12; m++) date_month_abbrevs[m + 1] = names[m];
    VtDateTime::ReleaseNames();
    ASSERT_EQ(VtDateTime::BuildNames(), VT_OK);
  }
  void TearDown() override {
    for (int m = 1; m <= 12; m++) date_month_abbrevs[m] = nullptr;
    VtDateTime::ReleaseNames();
    VtDateTime::BuildNames();
    vt_test::RenderTest::TearDown();
  }

  // A date axis over `from`..`to` on X, laid out in a flat plot `width`
  // twips wide; answers Fit's answer.
  int layOut(double from, double to, float width = 7200, int weekdays = 0) {
    cube.max.x = width;
    x.Attach(nullptr, VT_AXIS_X);
    VtRef<VtDateInterval> interval;
    interval.Adopt(vt_new<VtDateInterval>(weekdays));
    interval->SetMinimum(from);
    interval->SetMaximum(to);
    painter.Adopt(vt_new<VtDateAxis>());
    painter->SetInterval(interval.Get());
    x.SetPainter(painter.Get());
    x.SetDepth(0);
    VtFlatAxisPlacement p(&spare, &cube, &cube, &margins);
    p.Classify(0, 0, 0, 0);
    x.Measure(&driver, nullptr, nullptr, &p, -1, -1);
    const int answer = x.Fit(&driver, nullptr, &p, -1);
    x.Layout(&driver, nullptr, &p);
    return answer;
  }

  VtBox3f spare;
  VtBox3f cube{{0, 0, 0}, {7200, 1440, 0}};
  VtBox3f margins;
  VtAxis x;
  VtRef<VtDateAxis> painter;
};

TEST_F(DateAxisTest, MeasuringChoosesTheUnitsByTheDaysShown) {
  struct Case {
    int days, major, majorCount, minor, minorCount;
  } cases[] = {
      {10, VT_DATE_DAY, 1, VT_DATE_DAY, 1},
      {11, VT_DATE_WEEK, 1, VT_DATE_DAY, 1},
      {2000, VT_DATE_YEAR, 1, VT_DATE_YEAR, 1},
      {8000, VT_DATE_YEAR, 3, VT_DATE_YEAR, 1},
  };
  for (const Case &c : cases) {
    const double from = day(2001, 3, 7);
    layOut(from, from + c.days);
    EXPECT_EQ(painter->GetDivisions(), c.days);
    EXPECT_EQ(x.GetMajorUnit(), c.major) << c.days;
    EXPECT_EQ(x.GetMajorUnitCount(), c.majorCount) << c.days;
    EXPECT_EQ(x.GetMinorUnit(), c.minor) << c.days;
    EXPECT_EQ(x.GetMinorUnitCount(), c.minorCount) << c.days;
  }
}

TEST_F(DateAxisTest, AFixedScaleKeepsTheUsersUnits) {
  x.SetMajorUnit(VT_DATE_HALF_MONTH, 2);
  x.SetMinorUnit(VT_DATE_WEEK, 1);
  x.SetFixedScale(-1);
  layOut(day(2001, 1, 1), day(2001, 12, 31));
  EXPECT_EQ(x.GetMajorUnit(), VT_DATE_HALF_MONTH);
  EXPECT_EQ(x.GetMajorUnitCount(), 2);
  EXPECT_EQ(x.GetMinorUnit(), VT_DATE_WEEK);
}

TEST_F(DateAxisTest, EachRowKnowsItsFirstAndLastBoundary) {
  // 100 days from Wednesday 7 March 2001: months and weeks.
  const double from = day(2001, 3, 7);
  layOut(from, from + 100);
  ASSERT_EQ(x.GetMajorUnit(), VT_DATE_MONTH);
  ASSERT_NE(painter->GetFirstMajorDate(), nullptr);
  EXPECT_EQ(painter->GetFirstMajorDate()->GetValue(), day(2001, 4, 1));
  EXPECT_EQ(painter->GetFirstMajorIndex(), 25);
  ASSERT_NE(painter->GetLastDate(1), nullptr);
  EXPECT_EQ(painter->GetLastDate(1)->GetValue(), day(2001, 6, 1));
  EXPECT_EQ(painter->GetLastGap(1), 100 - 86);
  // No year begins in the range.
  EXPECT_EQ(painter->GetLastDate(2), nullptr);
  // Rows are measured with "30" and "Sep"/"Dec" and "2009".
  EXPECT_FLOAT_EQ(painter->GetRowWidth(0), 30.0f);
  EXPECT_FLOAT_EQ(painter->GetRowWidth(2), 40.0f);
}

TEST_F(DateAxisTest, TicksAndGridLinesStandOnlyWhereAUnitBegins) {
  // 100 days: a major tick at each 1st of a month, a minor one at each
  // other Monday, nothing on the other days.
  const double from = day(2001, 3, 7);
  layOut(from, from + 100);
  const VtPen major(1, VtColor{255, 0, 0}, 0.0f);
  const VtPen minor(1, VtColor{0, 255, 0}, 0.0f);
  x.SetMajorGridPen(major);
  x.SetMinorGridPen(minor);
  painter->DrawGridLines(&driver, &x);
  const std::vector<DeviceCallLog> grid = log.of({"line", "path"});
  VtDateInterval &interval = *static_cast<VtDateInterval *>(painter->GetInterval());
  std::vector<bool> expectMajor;
  for (int k = 0; k <= 100; k++) {
    const double d = from + k;
    if (interval.IsBoundary(VT_DATE_MONTH, 1, d)) {
      expectMajor.push_back(true);
    } else if (interval.IsBoundary(VT_DATE_WEEK, 1, d)) {
      expectMajor.push_back(false);
    }
  }
  ASSERT_EQ(grid.size(), expectMajor.size());
  EXPECT_EQ(expectMajor.size(), 3u + 14u);  // 3 months, 14 Mondays
  for (size_t i = 0; i < grid.size(); i++) {
    EXPECT_FALSE(grid[i].pen.Differs(expectMajor[i] ? major : minor)) << i;
  }
  // The tick marks: the axis line and one mark per boundary.
  log.calls.clear();
  painter->DrawTickMarks(&driver, &x);
  EXPECT_EQ(log.of({"line", "path"}).size(), 1u + expectMajor.size());
}

TEST_F(DateAxisTest, LabelRowsShowTheUnitMonthsAndYearsFromTheHostsNames) {
  struct Case {
    double from, to;
    std::vector<std::string> labels;
  } cases[] = {
      // Days: every day's number, the month where it begins, the year.
      {day(2001, 12, 30), day(2002, 1, 2), {"30", "31", "1", "Jan", "2002", "2"}},
      // Weeks: the month where it begins and the Mondays' numbers.
      {day(2001, 3, 28), day(2001, 4, 10), {"Apr", "2", "9"}},
  };
  for (const Case &c : cases) {
    log.calls.clear();
    layOut(c.from, c.to);
    painter->DrawTickMarks(&driver, &x);
    EXPECT_EQ(log.texts(), c.labels) << c.from;
  }
  // With labels off, the marks alone.
  log.calls.clear();
  x.SetLabelsOff(-1);
  painter->DrawTickMarks(&driver, &x);
  EXPECT_TRUE(log.texts().empty());
}

TEST_F(DateAxisTest, TheFirstRowsHalfLabelOverhangsTheStart) {
  // Days from the 1st: the first label "1" is 10 twips wide and centred
  // on the axis start, so 5 twips hang over; a long axis fits.
  layOut(day(2001, 3, 1), day(2001, 3, 8), 7200);
  EXPECT_FLOAT_EQ(painter->GetStartOverhang(), 5.0f);
  // "8" at the end likewise; no month or year begins after the start.
  EXPECT_FLOAT_EQ(painter->GetEndOverhang(), 5.0f);
  EXPECT_FLOAT_EQ(x.GetUnitLength(), 7200.0f / 7);
  EXPECT_EQ(x.GetScaleLabel(0)->GetOrientation(), 0);
  EXPECT_EQ(x.GetScaleLabel(1)->GetJustification(), 0);
}

TEST_F(DateAxisTest, RowsTooWideForTheAxisTurnAndTheFitAsksAgain) {
  // 3000 days of years on 300 twips: eight year labels of 40 twips do
  // not fit side by side.
  const double from = day(1990, 1, 1);
  EXPECT_EQ(layOut(from, from + 3000, 300), -1);
  EXPECT_NE(x.GetScaleLabel(2)->GetOrientation(), 0);
  // Drawn turned: in a box, the years one after the other.
  painter->DrawTickMarks(&driver, &x);
  std::vector<std::string> turned;
  for (const DeviceCallLog &c : log.of({"box"})) turned.push_back(c.text);
  ASSERT_FALSE(turned.empty());
  EXPECT_EQ(turned.front(), "1990");
}

TEST_F(DateAxisTest, ScalesThatWouldDivideByZeroLayOutAndDraw) {
  struct Case {
    const char *name;
    double from, to;
    int majorUnit, majorCount;
  } cases[] = {
      {"one day", day(2001, 3, 1), day(2001, 3, 1), 0, 0},
      {"no unit the axis knows", day(2001, 3, 1), day(2001, 6, 1), 9, 1},
      {"no major unit", day(2001, 3, 1), day(2001, 6, 1), 0, 1},
      {"a count read as zero", day(2001, 3, 1), day(2001, 6, 1), VT_DATE_DAY, 0},
  };
  for (const Case &c : cases) {
    VtAxis fresh;
    if (c.majorCount != 0 || c.majorUnit != 0) {
      fresh.SetMajorUnit(c.majorUnit, c.majorCount);
      fresh.SetFixedScale(-1);
    }
    x.CopyFrom(&fresh);
    log.calls.clear();
    layOut(c.from, c.to, 1440);
    EXPECT_GT(x.GetUnitLength(), 0.0f) << c.name;
    x.DrawAxisBody(&driver);
    painter->DrawTickMarks(&driver, &x);
    EXPECT_FALSE(log.of({"line", "path"}).empty()) << c.name;
  }
}

TEST_F(DateAxisTest, WeekdaysOnlyStartOnMondayAndCountNoWeekends) {
  // Saturday 6 January 2024 to Friday the 12th: Monday to Friday, four
  // steps.
  layOut(day(2024, 1, 6), day(2024, 1, 12), 7200, -1);
  EXPECT_EQ(painter->GetMinimumValue(), day(2024, 1, 8));
  EXPECT_EQ(painter->GetDivisions(), 4);
}

TEST_F(DateAxisTest, ACopySharesTheDatesAndRefusesOtherPainters) {
  const double from = day(2001, 3, 7);
  layOut(from, from + 100);
  VtRef<VtDateAxis> copy;
  copy.Adopt(vt_new<VtDateAxis>());
  ASSERT_EQ(copy->CopyFrom(painter.Get()), VT_OK);
  EXPECT_EQ(copy->GetFirstMajorDate(), painter->GetFirstMajorDate());
  EXPECT_EQ(copy->GetLastGap(1), painter->GetLastGap(1));
  VtRef<VtValueAxis> plain;
  plain.Adopt(vt_new<VtValueAxis>());
  EXPECT_EQ(copy->CopyFrom(plain.Get()), VT_INCOMPATIBLE);
  EXPECT_TRUE(copy->IsEqual(painter.Get()));
  EXPECT_FALSE(copy->IsEqual(plain.Get()));
}

}  // namespace
