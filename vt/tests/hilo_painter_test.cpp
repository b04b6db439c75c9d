// The hi-lo plot painter over a real data grid: the X axis becomes a
// date axis widened by one day when a series gives the dates, a fixed
// scale is never widened, and the value axes are set up plainly.
#include "vt/plot/hilo_painter.h"

#include <gtest/gtest.h>

#include <string>

#include "vt/chart/axis.h"
#include "vt/plot/series.h"
#include "vt/tests/painter_fixture.h"

namespace vt_test {
namespace {

constexpr int kHiLo = 20;
constexpr int kDatesStyle = 26;
// 7 July 2009 as a serial day.
constexpr int kFirstDay = 40001;

class HiLoPainterTest : public PainterChartTest {
 protected:
  // Dates in the first series, one a day; high and low after them.
  void make_dated_chart(int days) {
    make_chart(days, 3, [](int r, int s) {
      return std::to_string(s == 0 ? kFirstDay + r : s == 1 ? 50 + r : 20 + r);
    });
    chart->SetChartType(kHiLo);
  }
  VtSeries *series(int i) const {
    return static_cast<VtSeries *>(chart->GetSeriesArray()->GetAt(i));
  }
  const char *x_painter() const {
    const VtAxisPainter *p = chart->GetPlot()->GetXAxis()->GetPainter();
    return p != nullptr ? p->GetClassName() : "none";
  }
};

TEST_F(HiLoPainterTest, TheXAxisCarriesCategoriesOrDates) {
  make_dated_chart(5);
  draw(kHiLo);
  EXPECT_STREQ(painter()->GetClassName(), "VtHiLo2dPlot");
  EXPECT_FALSE(painter()->Is3D());
  EXPECT_STREQ(x_painter(), "VtCategoryAxis");
  // Without dates the X scale is the categories', as a line chart's.
  const double categoryMax = chart->GetPlot()->GetXAxis()->GetMaximum();
  draw(3);
  EXPECT_EQ(chart->GetPlot()->GetXAxis()->GetMaximum(), categoryMax);
  series(0)->SetSeriesStyle(kDatesStyle);
  draw(kHiLo);
  EXPECT_EQ(chart->GetPlot()->GetDateSeriesIndex(), 0);
  EXPECT_STREQ(x_painter(), "VtDateAxis");
}

TEST_F(HiLoPainterTest, AnAutomaticDateScaleEndsOneDayAfterTheLastDate) {
  // Days; fixed maximum (0: automatic); the X axis's end. A single date's
  // scale is a day wide before it is widened.
  const struct {
    int days;
    double fixed, end;
  } cases[] = {{5, 0, kFirstDay + 5}, {1, 0, kFirstDay + 2}, {5, kFirstDay + 3, kFirstDay + 3}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.days) + " days, fixed " + std::to_string(c.fixed));
    make_dated_chart(c.days);
    series(0)->SetSeriesStyle(kDatesStyle);
    VtAxis *x = chart->GetPlot()->GetXAxis();
    if (c.fixed != 0) {
      x->SetFixedScale(-1);
      x->SetFixedMinimum(kFirstDay);
      x->SetFixedMaximum(c.fixed);
    }
    draw(kHiLo);
    EXPECT_EQ(x->GetMinimum(), kFirstDay);
    EXPECT_EQ(x->GetMaximum(), c.end);
    EXPECT_EQ(log.count("clip"), log.count("pop"));
  }
}

TEST_F(HiLoPainterTest, TheValueScalesNeedNotIncludeZero) {
  make_dated_chart(4);
  draw(kHiLo);
  const VtChartPlot *plot = chart->GetPlot();
  for (const VtAxis *axis : {plot->GetXAxis(), plot->GetYAxis(), plot->GetSecondYAxis()})
    EXPECT_EQ(axis->GetIncludeZero(), 0);
  // Dates around 40000 and values 20 to 53: the value axis starts near
  // the data, not at zero, once the dates series is off the value axis.
  series(0)->SetSeriesStyle(kDatesStyle);
  draw(kHiLo);
  EXPECT_GT(plot->GetYAxis()->GetMinimum(), 0.0);
  EXPECT_LT(plot->GetYAxis()->GetMaximum(), 100.0);
}

TEST_F(HiLoPainterTest, OddDataDraws) {
  // Categories; cell text.
  const struct {
    const char *name;
    int categories;
    CellText cell;
  } cases[] = {
      {"one category", 1, tens},
      {"negative values", 3, [](int r, int s) { return std::to_string(-5 * (r + s + 1)); }},
      {"empty cells", 3, [](int, int) { return std::string(); }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    make_chart(c.categories, 3, c.cell);
    draw(kHiLo);
    EXPECT_EQ(log.count("clip"), log.count("pop"));
    series(0)->SetSeriesStyle(kDatesStyle);
    draw(kHiLo);
    EXPECT_EQ(log.count("clip"), log.count("pop"));
  }
}

}  // namespace
}  // namespace vt_test
