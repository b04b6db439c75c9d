// The high-low methods and elements over a chart of sheet cells with axes
// laid out by hand: the values each method reads, the stem range and
// ticks, the change between drawn points, candle colours, pen snapping,
// handles and the legend's label room.
#include <gtest/gtest.h>

#include "vt/base/status.h"
#include "vt/plot/hilo_element.h"
#include "vt/plot/hilo_method.h"
#include "vt/tests/bar_fixture.h"

namespace vt_test {
namespace {

constexpr int kHiLo2d = 20;

class HiLoTest : public BarChartTest {
 protected:
  // Rows of values as one series drawn by method `id`.
  void stocks_over(const std::vector<std::vector<std::string>> &rows, int id) {
    chart_over(rows, kHiLo2d);
    VtChartMethod *m = method_table_get(kHiLo2d)->chart_method_create(id);
    ASSERT_NE(m, nullptr);
    series(0)->SetMethod(m);
    m->Release();  // the series holds it
    // A hairline reaches the device as one line a stroke.
    series(0)->SetLinePen(VtPen(1, VtColor::Black, 0));
    chart->GetElementList()->RemoveAll();
    series(0)->Draw(driver, plot, chart.Get());
  }
  std::vector<VtHiLo2dElement *> stems() {
    std::vector<VtHiLo2dElement *> out;
    for (VtBar3dElement *e : bars()) out.push_back(reinterpret_cast<VtHiLo2dElement *>(e));
    return out;
  }
  // The lines and rectangles one element draws.
  std::vector<DeviceCallLog> drawn(VtHiLo2dElement *element) {
    log.calls.clear();
    element->DrawShape(driver);
    return log.calls;
  }
};

TEST_F(HiLoTest, EachIdMakesItsMethod) {
  struct Case {
    int id;
    const char *name;
    int columns;
  } cases[] = {
      {16, "VtHiLo2dMethod", 2}, {17, "VtHLC2dMethod", 3},     {18, "VtHLCRight2dMethod", 3},
      {19, "VtOHLC2dMethod", 4}, {20, "VtOHLCBar2dMethod", 4},
  };
  for (const Case &c : cases) {
    VtRef<VtChartMethod> m;
    m.Adopt(method_table_get(kHiLo2d)->chart_method_create(c.id));
    ASSERT_NE(m.Get(), nullptr) << c.id;
    EXPECT_STREQ(m->GetClassName(), c.name);
    EXPECT_EQ(m->GetMethodId(), c.id);
    EXPECT_EQ(m->columnCount, c.columns) << c.id;
    EXPECT_TRUE(m->SupportsSecondAxis()) << c.id;
    EXPECT_FALSE(m->IsStackable() || m->TakesClusterSlot()) << c.id;
  }
}

TEST_F(HiLoTest, StemRangeTicksAndChange) {
  // Y runs 0..100, 10 twips a unit; a category is 100 wide, the cluster
  // gap 1 gives each point a width of 50 centred on it.
  struct Case {
    int id;
    std::vector<std::vector<std::string>> rows;
    struct Stem {
      int point;
      float x0, y0, y1, close, open, change;
    } stems[3];
    int count;
  } cases[] = {
      // high, low: the open is the low.
      {16,
       {{"80", "20"}, {"30", "60"}},
       {{0, -25, 200, 800, 0, 200, 0}, {1, 75, 300, 600, 0, 300, 0}},
       2},
      // high, low, close: a close beyond the high widens the stem; the
      // first change is 0.
      {17,
       {{"80", "20", "50"}, {"60", "30", "70"}, {"40", "10", "20"}},
       {{0, -25, 200, 800, 500, 200, 0},
        {1, 75, 300, 700, 700, 300, 200},
        {2, 175, 100, 400, 200, 100, -500}},
       3},
      // A skipped point keeps the previous close.
      {17,
       {{"80", "20", "50"}, {"", "30", "70"}, {"60", "10", "40"}},
       {{0, -25, 200, 800, 500, 200, 0}, {2, 175, 100, 600, 400, 100, -100}},
       2},
      // open, high, low, close: an open below the low widens the stem.
      {19, {{"5", "80", "20", "50"}}, {{0, -25, 50, 800, 500, 50, 0}}, 1},
  };
  for (const Case &c : cases) {
    stocks_over(c.rows, c.id);
    const auto list = stems();
    ASSERT_EQ(static_cast<int>(list.size()), c.count) << c.id;
    for (int k = 0; k < c.count; k++) {
      const auto &e = c.stems[k];
      EXPECT_EQ(list[k]->GetPointIndex(), e.point) << c.id << " " << k;
      EXPECT_FLOAT_EQ(list[k]->GetRange().min.x, e.x0) << c.id << " " << k;
      EXPECT_FLOAT_EQ(list[k]->GetRange().max.x, e.x0 + 50) << c.id << " " << k;
      EXPECT_FLOAT_EQ(list[k]->GetRange().min.y, e.y0) << c.id << " " << k;
      EXPECT_FLOAT_EQ(list[k]->GetRange().max.y, e.y1) << c.id << " " << k;
      EXPECT_FLOAT_EQ(list[k]->GetClosePosition(), e.close) << c.id << " " << k;
      EXPECT_FLOAT_EQ(list[k]->GetOpenPosition(), e.open) << c.id << " " << k;
      EXPECT_FLOAT_EQ(list[k]->GetChange(), e.change) << c.id << " " << k;
    }
  }
}

TEST_F(HiLoTest, EachKindDrawsItsStemAndTicks) {
  // One point: high 80, low 20, close 50 (open 30 for the four-value
  // kinds); x0 -25, x1 25.
  struct Line {
    float x0, y0, x1, y1;
  };
  struct Case {
    int id;
    std::vector<std::string> row;
    float stemX;
    std::vector<Line> lines;
    int handles;
  } cases[] = {
      {16, {"80", "20"}, 0, {{0, 200, 0, 800}}, 2},
      {17, {"80", "20", "50"}, 0, {{0, 200, 0, 800}, {-25, 500, 25, 500}}, 3},
      // the stem one point in from the left edge
      {18, {"80", "20", "50"}, -5, {{-5, 200, -5, 800}, {-5, 500, 25, 500}}, 3},
      {19,
       {"30", "80", "20", "50"},
       0,
       {{0, 200, 0, 800}, {-25, 300, 0, 300}, {0, 500, 25, 500}},
       4},
  };
  for (const Case &c : cases) {
    stocks_over({c.row}, c.id);
    const auto list = stems();
    ASSERT_EQ(list.size(), 1u) << c.id;
    EXPECT_FLOAT_EQ(list[0]->GetStemX(), c.stemX) << c.id;
    const auto calls = drawn(list[0]);
    ASSERT_EQ(calls.size(), c.lines.size()) << c.id;
    for (size_t k = 0; k < calls.size(); k++) {
      ASSERT_EQ(calls[k].kind, "path") << c.id;  // a line is an open path of two points
      ASSERT_EQ(calls[k].rings.size(), 1u);
      ASSERT_EQ(calls[k].rings[0].size(), 2u);
      const VtPoint2f a = driver.MapPoint(VtPoint3f(c.lines[k].x0, c.lines[k].y0, 0));
      const VtPoint2f b = driver.MapPoint(VtPoint3f(c.lines[k].x1, c.lines[k].y1, 0));
      EXPECT_NEAR(calls[k].rings[0][0].x, a.x, 1) << c.id << " " << k;
      EXPECT_NEAR(calls[k].rings[0][0].y, a.y, 1) << c.id << " " << k;
      EXPECT_NEAR(calls[k].rings[0][1].x, b.x, 1) << c.id << " " << k;
      EXPECT_NEAR(calls[k].rings[0][1].y, b.y, 1) << c.id << " " << k;
    }
    VtPath2i handles;
    list[0]->AddHandles(driver, 0, &handles);
    EXPECT_EQ(static_cast<int>(handles.GetCount()), c.handles) << c.id;
    int point = -1;
    const VtPoint2f last = handles.GetPoint(handles.GetCount() - 1);
    EXPECT_TRUE(list[0]->HitTest(driver, static_cast<int>(last.x), static_cast<int>(last.y) + 2,
                                 &point, 2));
    EXPECT_EQ(point, 0);
  }
}

TEST_F(HiLoTest, CandleBodyColours) {
  const VtColor red(255, 0, 0);
  const VtColor blue(0, 0, 255);
  const VtColor automatic(10, 20, 30, VtSeries::kAutomaticColor);
  // A series' brush keeps no automatic flag of its own, so a brush that
  // falls back to black or white is not reached through the series here.
  struct Case {
    std::vector<std::vector<std::string>> rows;
    VtColor up, down, brush;
    VtColor body;
  } cases[] = {
      // open, high, low, close: a rise takes the set up colour
      {{{"30", "80", "20", "50"}}, red, blue, automatic, red},
      {{{"50", "80", "20", "30"}}, red, blue, automatic, blue},
      // unset colours over a set brush keep the brush
      {{{"50", "80", "20", "30"}}, automatic, automatic, VtColor(1, 2, 3), VtColor(1, 2, 3)},
  };
  for (const Case &c : cases) {
    stocks_over(c.rows, 20);
    series(0)->SetRisingColor(c.up);
    series(0)->SetFallingColor(c.down);
    VtBrush brush = VtBrush::Solid(c.brush);
    VtSeries::SetCandleColor(&brush.background, c.brush);
    series(0)->SetBrush(brush);
    const auto list = stems();
    ASSERT_EQ(list.size(), 1u);
    auto *candle = static_cast<VtOHLCBar2dElement *>(list[0]);
    const VtColor body = candle->GetBodyBrush().background;
    EXPECT_EQ(body.IsSame(c.body), 1) << int(body.GetRed()) << " " << int(body.GetBlue());
    EXPECT_EQ(candle->GetFillColor().IsSame(c.brush), 1);
    const auto calls = drawn(candle);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].rings[0].size(), 2u);                // the stem
    EXPECT_TRUE(calls[1].brush.background.IsSame(c.body));  // the body
  }
}

TEST_F(HiLoTest, AnEvenCandleIsALineAndStemsTakeChangeColours) {
  stocks_over({{"40", "80", "20", "40"}}, 20);
  const auto calls = drawn(stems()[0]);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].rings[0].size(), 2u);
  EXPECT_EQ(calls[1].closed, 0);
  // A stem's fill colour follows its change once the colours are set.
  stocks_over({{"80", "20", "50"}, {"80", "20", "60"}, {"80", "20", "40"}}, 17);
  series(0)->SetRisingColor(VtColor(0, 255, 0));
  series(0)->SetFallingColor(VtColor(255, 0, 0));
  const auto list = stems();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]->GetFillColor().IsSame(series(0)->GetBrush().background), 1);
  EXPECT_EQ(list[1]->GetFillColor().IsSame(VtColor(0, 255, 0)), 1);
  EXPECT_EQ(list[2]->GetFillColor().IsSame(VtColor(255, 0, 0)), 1);
}

TEST_F(HiLoTest, StemPenSnapsToWholePixels) {
  struct Case {
    int dpi;
    float width, snapped;
  } cases[] = {
      {96, 20, 15},     // 1.33 pixels: 1
      {96, 22.5f, 30},  // 1.5 pixels: half away from zero, 2
      {96, 5, 0},
      {1440, 7, 7},
  };
  for (const Case &c : cases) {
    stocks_over({{"80", "20"}}, 16);
    log.resolution = VtPoint2i(c.dpi, c.dpi);
    VtPen pen = series(0)->GetLinePen();
    pen.width = c.width;
    series(0)->SetLinePen(pen);
    drawn(stems()[0]);
    EXPECT_FLOAT_EQ(stems()[0]->GetStemPen().width, c.snapped) << c.dpi << " " << c.width;
  }
}

// Stems and ticks take the series' line pen whenever the chart draws,
// in its 3D view or not; only a pick pass strokes them with the
// feedback pen.
TEST_F(HiLoTest, OnlyAPickStrokesWithTheFeedbackPen) {
  const VtColor red(255, 0, 0);
  const struct {
    int pickMode;
    bool in3d;
    bool lined;  // the series' pen, else the feedback pen
  } cases[] = {{0, false, true}, {0, true, true}, {1, false, false}, {1, true, false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "pick " << c.pickMode << " 3D " << c.in3d);
    stocks_over({{"80", "20", "50", "30"}}, 19);
    series(0)->SetLinePen(VtPen(1, red, 0));
    if (c.in3d) driver.Enable3D(0);
    driver.pickMode = c.pickMode;
    const std::vector<DeviceCallLog> calls = drawn(stems()[0]);
    driver.pickMode = 0;
    if (c.in3d) driver.Disable3D(0);
    ASSERT_EQ(calls.size(), 3u) << "stem, open and close ticks";
    for (const DeviceCallLog &call : calls) {
      const VtColor &want = c.lined ? red : VtPen::Black.colour;
      EXPECT_FALSE(call.pen.colour.Differs(want)) << call.kind;
    }
  }
}

TEST_F(HiLoTest, LegendLabelRoomAndSymbol) {
  stocks_over({{"80", "20", "50"}}, 17);
  VtPen pen = series(0)->GetLinePen();
  pen.width = 300;
  series(0)->SetLinePen(pen);
  float pair[2] = {0, 0};
  VtPoint2f size;
  series(0)->GetMethod()->PlaceLabel(&driver, series(0), pair, &size);
  // At least five line widths, of at most 100.
  EXPECT_GE(pair[0], 500);
  EXPECT_GE(pair[1], 500);
  log.calls.clear();
  series(0)->GetMethod()->DrawSymbol(&driver, series(0),
                                     VtRect2f(VtPoint2f(0, 0), VtPoint2f(400, 400)));
  EXPECT_EQ(log.calls.size(), 2u);  // the stem and the close tick
  EXPECT_EQ(series(0)->GetLinePen().width, 300);
}

}  // namespace
}  // namespace vt_test
