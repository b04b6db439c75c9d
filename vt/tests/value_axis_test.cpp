// Value axis painters through a recording render driver and text of
// fixed metrics: the divisions that fit, the number labels drawn with the
// ticks, percent labels, and the XY and XYZ axes at the crossing.
#include "vt/chart/value_axis.h"

#include <gtest/gtest.h>

#include <vector>

#include "vt/base/numbers.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/chart/axis_placement.h"
#include "vt/chart/axis_scale_block.h"
#include "vt/tests/render_fixture.h"

namespace {

// Keeps the counts the painter asks the scale for.
class CountingInterval : public VtScaleInterval {
 public:
  // Notes the request and passes it on unchanged, so the scale still chooses its own divisions.
  // The tests can then compare what the painter asked for with what GetDivisions says in the end.
  int SetDivisions(int count) override {
    asked.push_back(count);
    return VtScaleInterval::SetDivisions(count);
  }
  // In order of the calls, so the front is the painter's first guess.
  std::vector<int> asked;
};

// Text whose lines are `height` twips, ten twips a character.
class TallText : public vt_test::FixedText {
 public:
  // Ascent and line height are the same, which makes the label height the painter measures equal
  // to the number given here.
  explicit TallText(float height) {
    metrics.ascent = height;
    metrics.lineHeight = height;
  }
  const VtFontMetrics *GetFontMetrics() override { return &metrics; }

 private:
  VtFontMetrics metrics;
};

class ValueAxisTest : public vt_test::RenderTest {
 protected:
  // Makes an axis ready for layOut: an id, a painter of the wanted class with its interval, and a
  // block for the scale's labels. It takes over the caller's reference to the interval. The
  // returned painter is a plain pointer, valid as long as the axis keeps it.
  template <typename Painter>
  Painter *install(VtAxis &axis, int id, VtScaleInterval *interval) {
    axis.Attach(nullptr, id);
    VtRef<VtScaleInterval> held;
    // Adopt takes the reference that came with vt_new without adding one. When install returns,
    // this one is dropped and the painter's own reference keeps the interval alive for the test.
    held.Adopt(interval);
    VtRef<Painter> painter;
    painter.Adopt(vt_new<Painter>());
    painter->SetInterval(interval);
    axis.SetPainter(painter.Get());
    VtRef<VtAxisScaleBlock> block;
    block.Adopt(vt_new<VtAxisScaleBlock>());
    // Without a margin or a depth, the room the axis needs comes from its labels and ticks alone.
    block->SetMargin(0);
    axis.SetScaleLabel(0, block.Get());
    axis.SetDepth(0);
    return painter.Get();
  }

  // Two values are enough to set the range. The object is really a CountingInterval, which is what
  // makes the casts in the tests valid. The caller owns the reference and hands it on to install.
  static VtScaleInterval *fed(double low, double high) {
    auto *interval = vt_new<CountingInterval>();
    interval->AddValue(0, 0, low);
    interval->AddValue(0, 0, high);
    return interval;
  }

  // Measures, fits and lays out the axis in a flat plot of 1000 by 1440.
  int layOut(VtAxis &axis, int type, VtRenderDriverBase &with) {
    // The placement works on the fixture's own boxes, so margins grown by one call are still there
    // in the next.
    VtFlatAxisPlacement p(&spare, &cube, &cube, &margins);
    p.Classify(type, type == 1 ? 1 : 0, 0, 0);
    // Each step uses the one before: Fit needs the measured label sizes, and Layout places the
    // axis in what Fit left.
    axis.Measure(&with, nullptr, nullptr, &p, -1, -1);
    // Non-zero when the margins had to grow, which means that the plot needs another pass.
    const int grew = axis.Fit(&with, nullptr, &p, -1);
    axis.Layout(&with, nullptr, &p);
    return grew;
  }

  // The labels in the order they were drawn, so the front and back are the first and last tick.
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const vt_test::DeviceCallLog &c : log.calls) {
      if (c.kind == "text" || c.kind == "textf") out.push_back(c.text);
    }
    return out;
  }

  VtBox3f spare;
  VtBox3f cube{{0, 0, 0}, {1000, 1440, 0}};
  VtBox3f margins;
};

TEST_F(ValueAxisTest, TheFirstGuessOfDivisionsComesFromTheLabelHeight) {
  // The guess allows one and a half label heights per division, rounded down and kept from 1 to
  // 10: 1440 / 300 gives 4, 100 / 300 gives 0 and is raised to 1.
  struct Case {
    float labelHeight, length;
    int firstGuess;
  } cases[] = {
      {200, 1440, 4},    // 1440 / 300
      {200, 100, 1},     // too short for one: still one
      {10, 100000, 10},  // very long: at most ten
  };
  for (const Case &c : cases) {
    TallText tall(c.labelHeight);
    // The log and driver point at this case's text, so they are made anew each time and must not
    // outlive it.
    vt_test::RenderLog tallLog{&tall};
    vt_test::PickingDriver tallDriver{&tall, &tallLog};
    tallDriver.SetView2D(VtPoint2f(0, 0), VtPoint2f(0, 0), VtPoint2f(1440, 1440));
    // Set before layOut, which hands this box to the placement.
    cube.max.y = c.length;
    VtAxis y;
    auto *interval = static_cast<CountingInterval *>(fed(0, 97));
    VtValueAxis *painter = install<VtValueAxis>(y, VT_AXIS_Y, interval);
    layOut(y, 1, tallDriver);
    EXPECT_FLOAT_EQ(painter->GetLabelHeight(), c.labelHeight);
    ASSERT_FALSE(interval->asked.empty());
    // The first request is checked and not the final count, because the scale and the overlap
    // check may still change that.
    EXPECT_EQ(interval->asked.front(), c.firstGuess) << c.length;
  }
}

TEST_F(ValueAxisTest, OverlappingLabelsLowerTheCountBelowWhatTheScaleChose) {
  TallText tall(200);
  vt_test::RenderLog tallLog{&tall};
  vt_test::PickingDriver tallDriver{&tall, &tallLog};
  tallDriver.SetView2D(VtPoint2f(0, 0), VtPoint2f(0, 0), VtPoint2f(1440, 1440));
  cube.max.y = 700;  // two labels of 200 fit three times, never four
  VtAxis y;
  auto *interval = static_cast<CountingInterval *>(fed(0, 97));
  install<VtValueAxis>(y, VT_AXIS_Y, interval);
  layOut(y, 1, tallDriver);
  // 700 / 300 rounds down to 2, but the scale may choose more than it is asked for, so the final
  // count is checked separately.
  EXPECT_EQ(interval->asked.front(), 2);
  EXPECT_LE(interval->GetDivisions(), 3);
  // The unit length has to follow the lowered count: with 3 divisions it is 233.3, and a stale
  // value would put the ticks in the wrong places.
  EXPECT_FLOAT_EQ(y.GetUnitLength(), 700.0f / static_cast<float>(interval->GetDivisions()));
}

TEST_F(ValueAxisTest, EveryMajorTickGetsItsNumberUnlessLabelsAreOff) {
  VtAxis x;
  install<VtValueAxis>(x, VT_AXIS_X, fed(0, 97));
  layOut(x, 0, driver);
  x.GetPainter()->DrawTickMarks(&driver, &x);
  const std::vector<std::string> drawn = texts();
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.front(), "0");
  // n divisions have n + 1 ticks, counting both ends.
  EXPECT_EQ(static_cast<int>(drawn.size()), x.GetMajorDivisions() + 1);
  // The log keeps growing, so the labels from the first drawing must go before the second is
  // checked.
  log.calls.clear();
  x.SetLabelsOff(-1);
  x.GetPainter()->DrawTickMarks(&driver, &x);
  EXPECT_TRUE(texts().empty());
  // The tick marks themselves are still drawn, so the empty text list isn't just the result of
  // drawing nothing.
  EXPECT_GT(log.count("path") + log.count("line"), 0);
}

TEST_F(ValueAxisTest, APercentScaleShowsHundredsWithItsSuffix) {
  VtAxis y;
  // The scale holds fractions, so 0 to 1 covers the whole range; the factor of 100 enters only
  // when the labels are written.
  auto *percent = vt_new<VtPercentInterval>(0);
  percent->AddValue(0, 0, 0);
  percent->AddValue(0, 0, 1);
  install<VtValueAxis>(y, VT_AXIS_Y, percent);
  layOut(y, 1, driver);
  y.GetPainter()->DrawTickMarks(&driver, &y);
  const std::vector<std::string> drawn = texts();
  ASSERT_FALSE(drawn.empty());
  // The scale's decimals stay those of the fractions' step, 0.2.
  EXPECT_EQ(drawn.front(), "0.0 %");
  EXPECT_EQ(drawn.back(), "100.0 %");
}

TEST_F(ValueAxisTest, TheFitReservesABandAndGrowsTheMargins) {
  VtAxis x;
  install<VtValueAxis>(x, VT_AXIS_X, fed(0, 97));
  EXPECT_NE(layOut(x, 0, driver), 0);
  EXPECT_GT(x.GetLabelBand(), 100.0f);
  // The margins stay grown, so the next pass asks for no more room.
  EXPECT_EQ(layOut(x, 0, driver), 0);
}

TEST_F(ValueAxisTest, AnXYAxisDrawsTwiceAndAPlainValueAxisOnce) {
  for (bool xy : {false, true}) {
    VtAxis x;
    VtAxis y;
    if (xy) {
      install<VtXYAxis>(x, VT_AXIS_X, fed(0, 10));
      // This range puts 0 inside the plot, so the crossing isn't at its edge.
      install<VtXYAxis>(y, VT_AXIS_Y, fed(-5, 5));
    } else {
      install<VtValueAxis>(x, VT_AXIS_X, fed(0, 10));
      install<VtValueAxis>(y, VT_AXIS_Y, fed(-5, 5));
    }
    x.SetCrossAxis(&y);
    y.SetCrossAxis(&x);
    // Both axes are laid out before either is drawn, because the place of the crossing depends on
    // the other axis's scale.
    layOut(x, 0, driver);
    layOut(y, 1, driver);
    log.calls.clear();
    x.DrawScale(&driver, 0);
    const size_t once = static_cast<size_t>(x.GetMajorDivisions() + 1);
    // The XY axis draws its whole scale two times, labels included, hence twice the number of
    // ticks.
    EXPECT_EQ(texts().size(), xy ? 2 * once : once) << xy;
  }
}

TEST_F(ValueAxisTest, AnXYZAxisLeavesOutTheTickAtTheCrossing) {
  struct Case {
    double crossing;
    std::vector<std::string> missing;
  } cases[] = {
      {4, {"4"}},
      {-3, {"0"}},   // below the minimum: the minimum goes
      {50, {"10"}},  // above the maximum: the maximum goes
  };
  for (const Case &c : cases) {
    VtAxis x;
    install<VtXYZAxis>(x, VT_AXIS_X, fed(0, 10));
    // Marks the crossing as given, so that the value set next is used.
    x.SetCrossesSet(-1);
    x.SetCrossesAt(c.crossing);
    layOut(x, 0, driver);
    log.calls.clear();
    x.GetPainter()->DrawTickMarks(&driver, &x);
    const std::vector<std::string> drawn = texts();
    // One label fewer than the divisions + 1 ticks. The loop below then makes sure that the right
    // one is gone, which the count alone can't tell.
    EXPECT_EQ(static_cast<int>(drawn.size()), x.GetMajorDivisions()) << c.crossing;
    for (const std::string &gone : c.missing) {
      EXPECT_EQ(std::count(drawn.begin(), drawn.end(), gone), 0) << c.crossing;
    }
  }
}

TEST_F(ValueAxisTest, AnXYAxisClonesAsAValueAxis) {
  VtAxis y;
  VtAxis y2;
  install<VtXYAxis>(y, VT_AXIS_Y, fed(0, 10));
  install<VtXYAxis>(y2, VT_AXIS_Y2, fed(0, 1));
  // y needs its maximum before y2 can take it over, so only y is laid out.
  layOut(y, 1, driver);
  ASSERT_EQ(y2.LinkScaleFrom(&y), -1);
  EXPECT_EQ(y2.GetPainter()->GetClassInfo(), &VtXYAxis::classInfo);
  // y2's own values end at 1 and y's at 10, so equal maxima show that y2 now follows y's scale.
  EXPECT_EQ(y2.GetMaximum(), y.GetMaximum());
}

}  // namespace
