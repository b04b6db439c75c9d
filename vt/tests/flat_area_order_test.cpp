// Flat areas, steps and filled radars of several unstacked series drawn
// through the recording driver and painted back in drawing order: every
// series must keep some of its colour on the picture, however much the
// series before it cover.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "vt/plot/series.h"
#include "vt/tests/painter_fixture.h"

namespace vt_test {
namespace {

constexpr int kArea2d = 5;
constexpr int kStep2d = 7;
constexpr int kRadar = 18;
constexpr int kFilledRadarStyle = 14;

// Even-odd inside test over every ring of a recorded path.
bool inside(const DeviceCallLog &call, float x, float y) {
  bool in = false;
  for (const std::vector<VtPoint2f> &ring : call.rings) {
    const size_t n = ring.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
      const VtPoint2f a = ring[i];
      const VtPoint2f b = ring[j];
      if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
  }
  return in;
}

class FlatAreaOrderTest : public PainterChartTest {
 protected:
  // Samples of the filled shapes painted in order, counted by the series
  // whose brush shows last at each.
  std::map<int, int> visible_samples(int seriesCount) {
    std::vector<std::pair<int, DeviceCallLog>> fills;
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (const DeviceCallLog &call : log.calls) {
      if (call.kind != "path" || call.closed == 0 || call.brush.IsEmpty()) continue;
      for (int s = 0; s < seriesCount; s++) {
        if (call.brush.foreground.Differs(series_of(s)->GetPointBrush(-1).foreground)) continue;
        fills.emplace_back(s, call);
        for (const auto &ring : call.rings) {
          for (const VtPoint2f &p : ring) {
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
          }
        }
      }
    }
    std::map<int, int> shown;
    constexpr int kSteps = 120;
    for (int i = 0; i < kSteps; i++) {
      for (int j = 0; j < kSteps; j++) {
        const float x = left + (right - left) * (static_cast<float>(i) + 0.5f) / kSteps;
        const float y = top + (bottom - top) * (static_cast<float>(j) + 0.5f) / kSteps;
        int last = -1;
        for (const auto &[s, call] : fills) {
          if (inside(call, x, y)) last = s;
        }
        if (last >= 0) shown[last]++;
      }
    }
    return shown;
  }
  VtSeries *series_of(int k) const {
    return static_cast<VtSeries *>(chart->GetSeriesList().GetAt(k));
  }
};

TEST_F(FlatAreaOrderTest, EverySeriesShowsWhereItDiffers) {
  // The first series is the largest everywhere, the last the smallest.
  const auto falling = [](int category, int series) {
    return std::to_string((3 - series) * 20 + 5 * (category % 2));
  };
  const struct {
    int type, style;
  } cases[] = {{kArea2d, -1}, {kStep2d, -1}, {kRadar, kFilledRadarStyle}};
  for (const auto &c : cases) {
    make_chart(5, 3, falling);
    chart->SetChartType(c.type);
    if (c.style >= 0) {
      for (int s = 0; s < 3; s++) series_of(s)->SetSeriesStyle(c.style);
    }
    draw_now();
    const std::map<int, int> shown = visible_samples(3);
    for (int s = 0; s < 3; s++) {
      EXPECT_GT(shown.count(s) != 0 ? shown.at(s) : 0, 0) << "type " << c.type << " series " << s;
    }
  }
}

}  // namespace
}  // namespace vt_test
