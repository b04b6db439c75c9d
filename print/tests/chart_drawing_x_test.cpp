// Chart parts drawn through the chart display driver land on the same
// pixels on the screen and on paper: a polyline, an ellipse, a pie wedge,
// an open arc and markers drawn into a pixmap on the tests' X server at
// 72 dpi and read back, and the same drawn through the PostScript device
// and rasterised by Ghostscript at 72 dpi.
#include <gtest/gtest.h>

#include "print/tests/chart_pixels_fixture.h"
#include "vt/graphics/arc.h"
#include "vt/graphics/display_driver.h"
#include "vt/graphics/marker.h"
#include "vt/lib/path.h"
#include "vt/window/window.h"

namespace {

// The parts, each in a box of its own (left, top, right, bottom).
struct ChartPart {
  const char *name;
  int left, top, right, bottom;
};
constexpr ChartPart kChartParts[] = {
    {"polyline", 10, 10, 330, 70},   {"ellipse", 30, 110, 170, 190}, {"wedge", 190, 90, 310, 210},
    {"open arc", 320, 90, 395, 210}, {"markers", 40, 230, 280, 290},
};

void draw_chart_parts(void *) {
  VtWindow window;
  VtDisplayDriver driver;
  driver.SetChart(&window);
  const VtPen pen(1, VtColor::Black, 20.0f);  // one point: a pixel at 72 dpi
  const VtBrush fill = VtBrush::Solid(VtColor::Black);

  VtPath2i line;
  for (VtPoint2f p :
       {VtPoint2f(20, 20), VtPoint2f(120, 60), VtPoint2f(220, 20), VtPoint2f(320, 60)})
    line.AddPoint(p);
  driver.DrawPolyline(line, pen);
  driver.DrawEllipse(VtSegment2f(VtPoint2f(100, 150), VtPoint2f(60, 30)), fill, pen);
  driver.DrawArc(VtArc2f(VtSegment2f(VtPoint2f(250, 150), VtPoint2f(50, 50)), 30, 100), 2, fill,
                 pen);
  driver.DrawArc(VtArc2f(VtSegment2f(VtPoint2f(350, 150), VtPoint2f(40, 50)), -60, 120), 1,
                 VtBrush::Null, pen);
  VtMarker marker;
  for (int symbol = 1; symbol <= 4; symbol++) {
    marker.symbol = static_cast<float>(symbol);
    driver.DrawMarker(VtPoint2i(60 * symbol, 260), marker);
  }
}

bool inked_at(const InkMask &m, int x, int y) {
  return x >= 0 && y >= 0 && x < m.width && y < m.height &&
         m.ink[static_cast<size_t>(y) * static_cast<size_t>(m.width) + static_cast<size_t>(x)] != 0;
}

// Pixels inked in `a` with no inked pixel of `b` within one pixel.
int chart_strays(const InkMask &a, const InkMask &b, const ChartPart &part) {
  int count = 0;
  for (int y = part.top; y <= part.bottom; y++) {
    for (int x = part.left; x <= part.right; x++) {
      if (!inked_at(a, x, y)) continue;
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; dy++)
        for (int dx = -1; dx <= 1 && !near; dx++) near = inked_at(b, x + dx, y + dy);
      count += near ? 0 : 1;
    }
  }
  return count;
}

int chart_inked(const InkMask &m, const ChartPart &part) {
  int count = 0;
  for (int y = part.top; y <= part.bottom; y++)
    for (int x = part.left; x <= part.right; x++) count += inked_at(m, x, y) ? 1 : 0;
  return count;
}

using ChartDrawingX = ChartPixelsTest;

TEST_F(ChartDrawingX, PartsLandOnTheSamePixelsOnScreenAndPaper) {
  InkMask screen, paper;
  ASSERT_TRUE(on_screen(draw_chart_parts, nullptr, &screen));
  ASSERT_TRUE(in_postscript(draw_chart_parts, nullptr, &paper));
  for (const ChartPart &part : kChartParts) {
    EXPECT_GT(chart_inked(screen, part), 20) << part.name;
    EXPECT_GT(chart_inked(paper, part), 20) << part.name;
    // X and Ghostscript fill the corners of thin diagonal strokes their
    // own ways: a stray pixel in a hundred is the rasterisers', not ours.
    EXPECT_LE(chart_strays(screen, paper, part) * 100, chart_inked(screen, part))
        << part.name << " on screen, not on paper";
    EXPECT_LE(chart_strays(paper, screen, part) * 100, chart_inked(paper, part))
        << part.name << " on paper, not on screen";
  }
}

}  // namespace
