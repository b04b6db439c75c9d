// Chart text at 0, 30 and 90 degrees through the display driver, on the
// screen (turned bitmaps) and in PostScript (the printer turns the text):
// the text stands on the same baseline, within a pixel.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/device.h"
#include "print/tests/chart_pixels_fixture.h"
#include "vt/base/window.h"
#include "vt/graphics/display_driver.h"
#include "vt/graphics/font.h"
#include "vt/graphics/rotated_text.h"
#include "vt/lib/path.h"

namespace {

constexpr const char *kText = "Chart";
// The edges of the ink that the baseline's start fixes whatever the
// face's size: the screen's bitmap faces come from the X server's font
// sizes, which need not be the printer's.
enum Edge { kLeft = 1, kRight = 2, kBottom = 4 };
struct Placed {
  double degrees;
  float x, y;  // the baseline's start
  int edges;
} const kPlaced[] = {
    {0, 100, 150, kLeft | kBottom}, {30, 100, 400, kBottom}, {90, 400, 400, kRight | kBottom}};

// The box of the text as the screen measures it: its width and its
// ascent and descent in the chart's font.
struct Drawing {
  float width = 0, ascent = 0, descent = 0;
};

void draw_texts(void *user) {
  const Drawing &d = *static_cast<Drawing *>(user);
  VtWindow window;
  VtDisplayDriver driver;
  driver.SetChart(&window);
  VtFont font("Helvetica", 18.0f, 0, 0, VtColor::Black);
  driver.SetFont(font);
  for (const Placed &p : kPlaced) {
    VtPath2i box;
    ASSERT_EQ(vt_turned_text_box(&box, VtPoint2f(p.x, p.y), p.degrees, d.width, d.ascent), 0);
    driver.DrawTextInBox(kText, 0, box);
  }
}

void measure(void *user) {
  auto &d = *static_cast<Drawing *>(user);
  VtWindow window;
  VtDisplayDriver driver;
  driver.SetChart(&window);
  VtFont font("Helvetica", 18.0f, 0, 0, VtColor::Black);
  driver.SetFont(font);
  d.width = driver.MeasureText(kText, 0, 0);
  d.ascent = static_cast<float>(dev_ops->font_ascent());
  d.descent = static_cast<float>(dev_ops->font_descent());
}

using ChartTextPixelsX = ChartPixelsTest;

TEST_F(ChartTextPixelsX, TurnedTextStandsOnTheSameBaselineOnScreenAndInPostScript) {
  Drawing d;
  InkMask unused;
  ASSERT_TRUE(on_screen(measure, &d, &unused));
  ASSERT_GT(d.width, 0);
  InkMask screen, printed;
  ASSERT_TRUE(on_screen(draw_texts, &d, &screen));
  ASSERT_TRUE(in_postscript(draw_texts, &d, &printed));
  for (const Placed &p : kPlaced) {
    SCOPED_TRACE(p.degrees);
    const int left = static_cast<int>(p.x) - 80, top = static_cast<int>(p.y) - 120;
    const InkBounds on = screen.bounds(left, top, left + 200, top + 160);
    const InkBounds in = printed.bounds(left, top, left + 200, top + 160);
    ASSERT_TRUE(on.any);
    ASSERT_TRUE(in.any);
    if (p.edges & kLeft) {
      EXPECT_NEAR(on.left, in.left, 1) << on << " " << in;
    }
    if (p.edges & kRight) {
      EXPECT_NEAR(on.right, in.right, 1) << on << " " << in;
    }
    if (p.edges & kBottom) {
      EXPECT_NEAR(on.bottom, in.bottom, 1) << on << " " << in;
    }
    // Both run the same way from there.
    EXPECT_NEAR(on.left + on.right, in.left + in.right, 8) << on << " " << in;
  }
}

}  // namespace
