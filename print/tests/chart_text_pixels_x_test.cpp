// Chart text at 0, 30 and 90 degrees through the display driver, on the
// screen (turned bitmaps) and in PostScript (the printer turns the text):
// the text covers the same pixels, within one, on a 72-dpi page: the
// screen's face is the X size that gives the page's pixels, not the size
// the display's own resolution would.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/device.h"
#include "print/tests/chart_pixels_fixture.h"
#include "vt/graphics/display_driver.h"
#include "vt/graphics/font.h"
#include "vt/graphics/rotated_text.h"
#include "vt/lib/path.h"
#include "vt/window/window.h"

namespace {

constexpr const char *kText = "Chart";
struct Placed {
  double degrees;
  float x, y;  // the baseline's start
} const kPlaced[] = {{0, 100, 150}, {30, 100, 400}, {90, 400, 400}};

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

TEST_F(ChartTextPixelsX, TurnedTextCoversTheSamePixelsOnScreenAndInPostScript) {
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
    EXPECT_NEAR(on.left, in.left, 1) << on << " " << in;
    EXPECT_NEAR(on.top, in.top, 1) << on << " " << in;
    EXPECT_NEAR(on.right, in.right, 1) << on << " " << in;
    EXPECT_NEAR(on.bottom, in.bottom, 1) << on << " " << in;
  }
}

}  // namespace
