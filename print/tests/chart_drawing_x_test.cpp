// Chart parts drawn through the chart display driver land on the same
// pixels on the screen and on paper: a polyline, an ellipse, a pie wedge,
// an open arc and markers drawn into a pixmap on the tests' X server at
// 72 dpi and read back, and the same drawn through the PostScript device
// and rasterised by Ghostscript at 72 dpi.
#include <gtest/gtest.h>
// After gtest: the X headers define None and friends.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>
#include <vector>

#include "foundation/memory.h"
#include "graphics/device.h"
#include "graphics/port.h"
#include "graphics/xdisplay.h"
#include "print/ps_device.h"
#include "print/ps_document.h"
#include "print/ps_output.h"
#include "print/tests/ghostscript_raster.h"
#include "shell/window_kinds.h"
#include "testsupport/x_session.h"
#include "vt/base/window.h"
#include "vt/graphics/arc.h"
#include "vt/graphics/display_driver.h"
#include "vt/graphics/marker.h"
#include "vt/lib/library_startup.h"
#include "vt/lib/path.h"

namespace {

constexpr int kChartWidth = 400;
constexpr int kChartHeight = 320;

// The parts, each in a box of its own (left, top, right, bottom).
struct ChartPart {
  const char *name;
  int left, top, right, bottom;
};
constexpr ChartPart kChartParts[] = {
    {"polyline", 10, 10, 330, 70},   {"ellipse", 30, 110, 170, 190}, {"wedge", 190, 90, 310, 210},
    {"open arc", 320, 90, 395, 210}, {"markers", 40, 230, 280, 290},
};

void draw_chart_parts() {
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

int draw_chart_page(Port *, int32_t *page, void *) {
  if (*page < 0) return 1;
  draw_chart_parts();
  return 0;
}

// Inked pixels as a mask of kChartWidth x kChartHeight.
using ChartMask = std::vector<bool>;

// Pixels inked in `a` with no inked pixel of `b` within one pixel.
int chart_strays(const ChartMask &a, const ChartMask &b, const ChartPart &part) {
  int count = 0;
  for (int y = part.top; y <= part.bottom; y++) {
    for (int x = part.left; x <= part.right; x++) {
      if (!a[static_cast<size_t>(y * kChartWidth + x)]) continue;
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; dy++)
        for (int dx = -1; dx <= 1 && !near; dx++)
          near = b[static_cast<size_t>((y + dy) * kChartWidth + x + dx)];
      count += near ? 0 : 1;
    }
  }
  return count;
}

int chart_inked(const ChartMask &m, const ChartPart &part) {
  int count = 0;
  for (int y = part.top; y <= part.bottom; y++)
    for (int x = part.left; x <= part.right; x++)
      count += m[static_cast<size_t>(y * kChartWidth + x)];
  return count;
}

class ChartDrawingX : public ::testing::Test {
 protected:
  void SetUp() override {
    if (event_display() == nullptr || !screen_device_start()) GTEST_SKIP() << "no X server";
    VtChartLibraryStartup();
    saved_ops_ = dev_ops;
    saved_port_ = current_port;
  }
  void TearDown() override {
    mem_free_and_null(&port_.font_name);
    if (saved_ops_ == nullptr) return;
    dev_ops = saved_ops_;
    current_port = saved_port_;
  }

  // The parts drawn by the screen device into a white pixmap at 72 dpi.
  ChartMask screen_mask() {
    Display *d = xdisplay.display;
    const Pixmap target = XCreatePixmap(d, xdisplay.root, kChartWidth, kChartHeight,
                                        static_cast<unsigned>(xdisplay.depth));
    GC gc = XCreateGC(d, target, 0, nullptr);
    XSetForeground(d, gc, xdisplay.white_pixel);
    XFillRectangle(d, target, gc, 0, 0, kChartWidth, kChartHeight);
    XFreeGC(d, gc);
    dev_select(DEVICE_SCREEN);
    Port port{};
    port.drawable = target;
    port.window_type = 3;
    port.resolution_x = port.resolution_y = 72;
    port.width = kChartWidth;
    port.height = kChartHeight;
    const ColorSpec unknown{0xff, 0xff, 0xff, 0xff};
    port.pen_color = port.pen_background = port.fill_color = port.fill_background = unknown;
    port.text_color = COLOR_BLACK;
    dev_ops->open_port(&port);
    dev_ops->set_port(&port);
    port.zoomed_resolution_x = port.zoomed_resolution_y = 72;
    port.zoomed_screen_resolution_x = port.zoomed_screen_resolution_y = 72;
    port.zoom_percent = 100;
    draw_chart_parts();
    XImage *image = XGetImage(d, target, 0, 0, kChartWidth, kChartHeight, AllPlanes, ZPixmap);
    ChartMask mask(kChartWidth * kChartHeight, false);
    for (int y = 0; image != nullptr && y < kChartHeight; y++)
      for (int x = 0; x < kChartWidth; x++)
        mask[static_cast<size_t>(y * kChartWidth + x)] =
            XGetPixel(image, x, y) != xdisplay.white_pixel;
    if (image != nullptr) XDestroyImage(image);
    dev_ops->close_port(&port);
    current_port = saved_port_;
    XFreePixmap(d, target);
    return mask;
  }

  // The same parts on a Letter page through the PostScript device.
  bool paper_mask(ChartMask *mask) {
    port_.resolution_x = port_.resolution_y = 72;
    port_.zoomed_resolution_x = port_.zoomed_resolution_y = 72;
    port_.zoom_percent = 100;
    port_.view = Rect{0, 0, 791, 611};
    port_.window_kind = WINDOW_KIND_WORKSHEET;
    ps_device()->clip_depth = 0;
    PsRenderRequest r{};
    r.port = &port_;
    r.page_fn = draw_chart_page;
    r.box = Rect{0, 0, 792, 612};
    r.first_page = 1;
    r.last_page = 1;
    r.origin_y = 792;
    int32_t length = 0;
    char *text = ps_render_document(&r, &length);
    const std::string doc = text != nullptr ? std::string(text, size_t(length)) : std::string();
    mem_free_and_null(&text);
    Raster page;
    if (!ghostscript_one_page(doc, 72, &page)) return false;
    mask->assign(kChartWidth * kChartHeight, false);
    for (int y = 0; y < kChartHeight; y++)
      for (int x = 0; x < kChartWidth; x++)
        (*mask)[static_cast<size_t>(y * kChartWidth + x)] = page.at(x, y) < 128;
    return true;
  }

  Port port_{};
  DeviceOps *saved_ops_ = nullptr;
  Port *saved_port_ = nullptr;
};

TEST_F(ChartDrawingX, PartsLandOnTheSamePixelsOnScreenAndPaper) {
  const ChartMask screen = screen_mask();
  ChartMask paper;
  ASSERT_TRUE(paper_mask(&paper));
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
