// The screen device on a real X server, at 24 bits (TrueColor) and
// 8 bits (PseudoColor).
// gtest before Xlib: Xlib's None macro would clash with gtest's type.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xutil.h>
// clang-format on

#include <cstdlib>
#include <string>

#include "foundation/memory.h"
#include "graphics/gfx_state.h"
#include "graphics/port.h"
#include "graphics/tests/device_fixture.h"
#include "graphics/xdev_polygon.h"
#include "graphics/xdev_port.h"
#include "graphics/xdev_start.h"
#include "graphics/xdev_state.h"
#include "graphics/xdisplay.h"
#include "graphics/xlayer.h"
#include "print/ps_device.h"
#include "shell/window_registry.h"

namespace {

// The parameter is the depth of the X server. The device and its screen port are shared by the
// tests, so a test has to leave the clip stack balanced and XOR mode off.
class Device : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test_device_start(GetParam())) << "no X server of depth " << GetParam();
    dev_select(DEVICE_SCREEN);
    // A null port makes the screen port current. Each test thus starts with no port of its own
    // selected, and opening one is a real change of port.
    dev_ops->set_port(nullptr);
  }
};

INSTANTIATE_TEST_SUITE_P(Depths, Device, testing::Values(24, 8));

// The clip region's extent.
XRectangle clip_box(const Port &port) {
  XRectangle box{};
  // XClipBox returns the smallest enclosing rectangle, so a hole in the middle of the region would
  // not show. The exclusion test therefore cuts a strip off one side.
  XClipBox(port.clip_region, &box);
  return box;
}

TEST_P(Device, StartsWithContextsTablesAndTheScreenPort) {
  EXPECT_EQ(xdisplay.depth, GetParam());
  EXPECT_EQ(xdisplay.visual_class, GetParam() == 24 ? TrueColor : PseudoColor);
  if (GetParam() == 8) {
    EXPECT_EQ(xdisplay.map_entries, 256);
  }
  EXPECT_GT(xdisplay.dpi_x, 0);
  EXPECT_GT(xdisplay.dpi_y, 0);
  EXPECT_FALSE(xdisplay.grayscale);
  EXPECT_EQ(dev_ops, &device_tables[DEVICE_SCREEN]);
  EXPECT_EQ(current_port, &xdev_screen_port);
  EXPECT_EQ(xdev_screen_port.window_flags, static_cast<int16_t>(XDEV_SCREEN_PORT_FLAGS));
  EXPECT_EQ(xdev_screen_port.zoom_percent, 100);
  EXPECT_EQ(xdev_screen_port.resolution_x, xdisplay.dpi_x);
  EXPECT_NE(xdev_screen_port.clip_region, nullptr);
  for (GC gc : xdev.gc) EXPECT_NE(gc, nullptr);
  EXPECT_NE(xdev.scratch_gc, nullptr);
  EXPECT_NE(xdev.scratch_stipple_gc, nullptr);
  EXPECT_NE(xdev.scratch_pixmap, 0u);
  EXPECT_GE(xdev.scratch_width, 125);
  EXPECT_GE(xdev.scratch_height, 50);
  // The regions of the clip stack exist from the start, before anything is pushed.
  for (Region r : xdev.clip_stack) EXPECT_NE(r, nullptr);
  // The point buffer is sized in whole steps of XDEV_POLYGON_STEP and holds at least one step.
  EXPECT_EQ(xdev.polygon_capacity % XDEV_POLYGON_STEP, 0);
  EXPECT_GE(xdev.polygon_capacity, XDEV_POLYGON_STEP);
  // The table gives a byte with its bit order reversed: 0x01 becomes 0x80, and 0xf0 becomes 0x0f.
  EXPECT_EQ(xdev.bit_reverse[0x01], 0x80);
  EXPECT_EQ(xdev.bit_reverse[0xf0], 0x0f);
  EXPECT_TRUE(xdev.gc_cache_valid);
  EXPECT_EQ(ps_page_scale, 1.0);
}

TEST_P(Device, TablesLeaveTheUnusedSlotsNull) {
  for (const DeviceOps &t : device_tables) {
    EXPECT_EQ(t.unused38, nullptr);
    EXPECT_EQ(t.unused39, nullptr);
    EXPECT_EQ(t.unused43, nullptr);
  }
  const DeviceOps &screen = device_tables[DEVICE_SCREEN];
  const DeviceOps &ps = device_tables[DEVICE_POSTSCRIPT];
  // These two slots are null in the screen table and filled in the PostScript one, so a caller has
  // to test the slot before calling through it.
  EXPECT_EQ(screen.text_transformed, nullptr);
  EXPECT_EQ(screen.can_transform_text, nullptr);
  EXPECT_NE(ps.text_transformed, nullptr);
  EXPECT_EQ(ps.can_transform_text(), 1);
  // Shared entries are the screen's own.
  EXPECT_EQ(ps.offset_origin, screen.offset_origin);
  EXPECT_EQ(ps.close_port, screen.close_port);
  EXPECT_EQ(ps.corner_size, screen.corner_size);
  EXPECT_EQ(ps.text_width, screen.text_width);
  EXPECT_NE(ps.rect, screen.rect);
  EXPECT_EQ(screen.exclude_round_rect(0, 0, 10, 10), 1);
  EXPECT_EQ(ps.exclude_round_rect(0, 0, 10, 10), 1);
}

TEST_P(Device, SelectingATableKeepsThePort) {
  TestPort a(50, 40);
  a.open();
  Port *before = current_port;
  ASSERT_EQ(before, &a.port);
  dev_select(DEVICE_POSTSCRIPT);
  EXPECT_EQ(dev_ops, &device_tables[DEVICE_POSTSCRIPT]);
  // Drawing through either table must not change the current port either, so a rectangle is sent
  // after each selection.
  EXPECT_EQ(dev_ops->rect(0, 0, 9, 9, 1, 1), 1);
  EXPECT_EQ(current_port, before);
  dev_select(DEVICE_SCREEN);
  EXPECT_EQ(dev_ops->rect(0, 0, 9, 9, 1, 1), 1);
  EXPECT_EQ(current_port, before);
}

TEST_P(Device, TwentyPushesThenTheClipStackRefuses) {
  ASSERT_EQ(xdev.clip_depth, 0);
  for (int i = 0; i < XDEV_CLIP_DEPTH; i++) ASSERT_EQ(dev_ops->push_clip(), 1) << i;
  // The refusal is reported on stderr as well as by the return value, and the text is compared
  // exactly, including the depth at that moment.
  testing::internal::CaptureStderr();
  EXPECT_EQ(dev_ops->push_clip(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Clip stack overflow or underflow at depth 20\n");
  EXPECT_EQ(xdev.clip_depth, XDEV_CLIP_DEPTH);
  // The refused push did not take a level, so exactly XDEV_CLIP_DEPTH pops succeed and the next
  // one underflows.
  for (int i = 0; i < XDEV_CLIP_DEPTH; i++) ASSERT_EQ(dev_ops->pop_clip(), 1) << i;
  testing::internal::CaptureStderr();
  EXPECT_EQ(dev_ops->pop_clip(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Clip stack overflow or underflow at depth 0\n");
  EXPECT_EQ(xdev.clip_depth, 0);
}

TEST_P(Device, PopRestoresTheClipOfThePushingPort) {
  TestPort a(100, 80), b(60, 60);
  a.open();
  b.open();
  dev_ops->set_port(&a.port);
  XRectangle whole = clip_box(a.port);
  EXPECT_EQ(whole.width, 76);  // scroll bars take 24 pixels
  EXPECT_EQ(whole.height, 56);
  ASSERT_EQ(dev_ops->push_clip(), 1);
  // Top 10, left 5, bottom 19, right 24 with inclusive edges: 20 columns by 10 rows.
  dev_ops->clip_rect(10, 5, 19, 24);
  XRectangle cut = clip_box(a.port);
  EXPECT_EQ(cut.x, 5);
  EXPECT_EQ(cut.y, 10);
  EXPECT_EQ(cut.width, 20);
  EXPECT_EQ(cut.height, 10);
  // The pop happens while another port is current. The saved clip has to return to a, which pushed
  // it, and b's clip must stay as it was.
  dev_ops->set_port(&b.port);
  XRectangle b_before = clip_box(b.port);
  ASSERT_EQ(dev_ops->pop_clip(), 1);
  XRectangle restored = clip_box(a.port);
  EXPECT_EQ(restored.width, whole.width);
  EXPECT_EQ(restored.height, whole.height);
  EXPECT_EQ(clip_box(b.port).width, b_before.width);
  // The pop leaves each entry of clip_stale set, although the port that got its clip back is not
  // the current one.
  for (bool stale : xdev.clip_stale) EXPECT_TRUE(stale);
}

TEST_P(Device, ClipAndExcludeTakeTheOriginAndNormalise) {
  TestPort a(200, 200, true);
  a.open();
  dev_ops->offset_origin(3, 7);
  dev_ops->push_clip();
  // After the edges are put in order, left 20 + 7 is 27 and top 10 + 3 is 13. Columns 20 to 29 and
  // rows 10 to 19 give the 10 x 10 extent.
  dev_ops->clip_rect(19, 29, 10, 20);  // mirrored
  XRectangle box = clip_box(a.port);
  EXPECT_EQ(box.x, 27);
  EXPECT_EQ(box.y, 13);
  EXPECT_EQ(box.width, 10);
  EXPECT_EQ(box.height, 10);
  // Removes columns 20 to 24 over the full height of the clip, so the extent shrinks to the five
  // columns from 25 + 7, which is 32.
  dev_ops->exclude_rect(10, 20, 19, 24);
  box = clip_box(a.port);
  EXPECT_EQ(box.x, 32);
  EXPECT_EQ(box.width, 5);
  // Far outside X's 16 bits: held to the edge, never wrapped.
  dev_ops->pop_clip();
  dev_ops->push_clip();
  dev_ops->clip_rect(-100000, -100000, 100000, 70000);
  box = clip_box(a.port);
  EXPECT_EQ(box.x, 0);
  EXPECT_EQ(box.width, 200);
  dev_ops->pop_clip();
}

// While the mapping is on, the clip rectangle is in world units.
TEST_P(Device, ClipRectanglesFollowTheMapping) {
  TestPort a(200, 200, true);
  a.open();
  ASSERT_EQ(gfx_push_state(), 1);
  Rect viewport{0, 0, 100, 100};
  ASSERT_EQ(gfx_push_viewport(&viewport), 1);
  gfx_set_mapping(0, 0, 1000, 1000, 0);
  dev_ops->push_clip();
  // 1000 world units span the viewport's 100 pixels, so 500 lands on column 50 and 1000 on row
  // 100. Both end pixels belong to the clip, hence 51 x 101.
  dev_ops->clip_rect(0, 0, 1000, 500);
  // The clip is already held in pixels, so dropping the mapping state before reading it does not
  // change the extent.
  gfx_pop_state();
  XRectangle box = clip_box(a.port);
  EXPECT_EQ(box.x, 0);
  EXPECT_EQ(box.y, 0);
  EXPECT_EQ(box.width, 51);
  EXPECT_EQ(box.height, 101);
  dev_ops->pop_clip();
}

TEST_P(Device, APolygonOf1200PointsIsRecordedWhole) {
  TestPort a(100, 100, true);
  a.open();
  dev_ops->offset_origin(1, 2);
  ASSERT_EQ(dev_ops->begin_polygon(), 1);
  dev_ops->move_pen(0, 0);
  dev_ops->move_pen(0, 0);  // a repeat is skipped
  // Forty points share a row, and each new row starts 50 columns further on, so no two neighbours
  // coincide and none is skipped as a repeat. Point 1199 is at v 29, h 39 + 1450 = 1489.
  for (int i = 1; i < 1200; i++) dev_ops->line_to(i / 40, i % 40 + (i / 40) * 50);
  ASSERT_EQ(dev_ops->end_polygon(), 1);
  EXPECT_FALSE(xdev.polygon_recording);
  EXPECT_EQ(xdev.polygon_count, 1200);
  EXPECT_GE(xdev.polygon_capacity, 1500);
  // The flag is 0 for a point reached by a move and 1 for one reached by a line.
  EXPECT_EQ(xdev.polygon_pen_flags[0], 0);
  EXPECT_EQ(xdev.polygon_pen_flags[1199], 1);
  int count = 0;
  // The caller receives the array and has to free it. Its points include the origin of 1, 2, so
  // the last one is at 30, 1491.
  PolygonPoint *points = xdev_take_polygon(&count);
  ASSERT_NE(points, nullptr);
  ASSERT_EQ(count, 1200);
  EXPECT_EQ(points[0].v, 1);
  EXPECT_EQ(points[0].h, 2);
  EXPECT_EQ(points[1199].v, 1199 / 40 + 1);
  EXPECT_EQ(points[1199].h, 1199 % 40 + (1199 / 40) * 50 + 2);
  mem_free_and_null(&points);
  // The pen did not move while recording.
  EXPECT_EQ(a.port.pen_v, 0);
  EXPECT_EQ(a.port.pen_h, 0);
}

// An Xlib error handler gets no user data, so the count has to live outside the test.
int x_errors_seen;
int count_x_error(Display *, XErrorEvent *) {
  x_errors_seen++;
  return 0;
}

// A window not yet on screen has no drawable; what a document draws into
// it while it opens (its charts laid out) reaches no server: a process
// whose X errors are fatal lives on.
TEST_P(Device, APortWithoutADrawableDrawsNothing) {
  TestPort a(60, 40);
  a.port.drawable = 0;
  a.open();
  // X reports errors asynchronously. This first sync delivers those of earlier requests before the
  // counter is installed; the one after the drawing calls brings in theirs while the counter is
  // still in place.
  XSync(xdisplay.display, False);
  x_errors_seen = 0;
  XErrorHandler previous = XSetErrorHandler(count_x_error);
  dev_ops->rect(0, 0, 20, 20, 1, 1);
  dev_ops->round_rect(0, 0, 30, 30, 1, 1);
  dev_ops->oval(0, 0, 30, 30, 1, 1);
  dev_ops->wedge(0, 0, 30, 30, 0, 90, 1, 1);
  dev_ops->move_pen(1, 1);
  dev_ops->line_to(30, 50);
  dev_ops->text_at(20, 5, "chart", 5);
  dev_ops->begin_polygon();
  dev_ops->move_pen(0, 0);
  dev_ops->line_to(10, 20);
  dev_ops->line_to(0, 30);
  dev_ops->polygon(-1, -1);
  XSync(xdisplay.display, False);
  XSetErrorHandler(previous);
  EXPECT_EQ(x_errors_seen, 0);
  // The real drawable is put back before the TestPort goes out of scope.
  a.port.drawable = a.drawable;
}

TEST_P(Device, ZoomRecomputesOnlyWhenAsked) {
  TestPort a(100, 100, true);
  a.open();
  int dpi = xdisplay.dpi_x;
  EXPECT_EQ(a.port.zoomed_resolution_x, dpi);
  // Zero marks the fields. A zoom equal to the current one leaves the zeros alone, and a negative
  // zoom forces the recomputation at its magnitude.
  a.port.zoomed_resolution_x = a.port.zoomed_screen_resolution_y = 0;
  port_set_zoom(100);
  EXPECT_EQ(a.port.zoomed_resolution_x, 0);
  port_set_zoom(-100);
  EXPECT_EQ(a.port.zoomed_resolution_x, dpi);
  EXPECT_EQ(a.port.zoomed_screen_resolution_y, xdisplay.dpi_y);
  port_set_zoom(150);
  EXPECT_EQ(a.port.zoom_percent, 150);
  // Adding 50 before the division rounds to the nearest whole number: at 75 dpi, (11250 + 50) /
  // 100 is 113.
  EXPECT_EQ(a.port.zoomed_resolution_x, (150 * dpi + 50) / 100);
}

TEST_P(Device, ViewsLeaveRoomForScrollBars) {
  // The bars take 24 pixels in the views of 276 x 176 and 276 x 200, and 22 in the one of 278 x
  // 200. A bar switched off by its flag takes nothing, and the last two combinations have no bars.
  struct Case {
    int16_t type, kind, flags;
    int width, height;
  } cases[] = {
      {0, 4, 0, 278, 200}, {0, 4, PORT_NO_VERTICAL_BAR, 300, 200},
      {0, 0, 0, 276, 176}, {6, 1, PORT_NO_HORIZONTAL_BAR, 276, 200},
      {0, 3, 0, 300, 200}, {3, 0, 0, 300, 200},
  };
  for (const Case &c : cases) {
    TestPort a(300, 200);
    // Type, kind and flags have to be set before the port is opened, because opening it works out
    // the view.
    a.port.window_type = c.type;
    a.port.window_kind = c.kind;
    a.port.window_flags = c.flags;
    a.open();
    EXPECT_EQ(a.port.view_width, c.width) << c.type << " " << c.kind;
    EXPECT_EQ(a.port.view_height, c.height) << c.type << " " << c.kind;
    EXPECT_EQ(a.port.view.right, c.width - 1);
    EXPECT_EQ(a.port.view.bottom, c.height - 1);
  }
}

TEST_P(Device, OpeningSettingAndClosingPorts) {
  TestPort a(50, 50, true);
  a.open();
  EXPECT_EQ(current_port, &a.port);
  EXPECT_EQ(a.port.resolution_y, xdisplay.dpi_y);
  EXPECT_EQ(a.port.text_color.flag, 0xff);  // the next text call reaches X
  ASSERT_NE(a.port.font_name, nullptr);
  EXPECT_EQ(a.port.font_name[0], 0);
  EXPECT_EQ(a.port.color_flag, GetParam() > 1 ? 1 : 0);
  // A marker for the cache. Selecting the port that is already current keeps the 7, while leaving
  // it and coming back resets the field to -1.
  a.port.cached_font = 7;
  dev_ops->set_port(&a.port);  // already current: nothing changes
  EXPECT_EQ(a.port.cached_font, 7);
  dev_ops->set_port(nullptr);
  // Coming back stores the complement of this pattern, 0xfe, as the port's pen flag. That value
  // cannot equal the pattern itself.
  xdev.pen.pattern = 1;
  a.port.font_size = 99;
  dev_ops->set_port(&a.port);
  EXPECT_EQ(a.port.cached_font, -1);
  EXPECT_EQ(a.port.pen_color.flag, static_cast<uint8_t>(~1));
  EXPECT_EQ(a.port.pen_width_pixels, 0);
  dev_ops->close_port(&a.port);
  EXPECT_EQ(current_port, &xdev_screen_port);
  EXPECT_EQ(a.port.clip_region, nullptr);
  EXPECT_EQ(a.port.font_name, nullptr);
  // Closing null or the screen port reports success, and the screen port keeps its clip region.
  EXPECT_EQ(dev_ops->close_port(nullptr), 1);
  EXPECT_EQ(dev_ops->close_port(&xdev_screen_port), 1);
  EXPECT_NE(xdev_screen_port.clip_region, nullptr);
}

// A level pushed for a port that then closes is popped without touching
// the closed port.
TEST_P(Device, PoppingForAClosedPortIsHarmless) {
  {
    // The inner block ends the port's life while its clip level is still on the stack.
    TestPort a(50, 50, true);
    a.open();
    ASSERT_EQ(dev_ops->push_clip(), 1);
  }
  EXPECT_EQ(dev_ops->pop_clip(), 1);
  EXPECT_EQ(xdev.clip_depth, 0);
}

TEST_P(Device, OffsetOriginMovesTheKeptRectangles) {
  TestPort a(50, 50, true);
  a.open();
  Rect designated{10, 10, 20, 20};
  a.port.drawing_rects[0] = Rect{0, 0, 5, 5};
  a.port.designated_rect = &designated;
  uint64_t calls = xl_call_count;
  // The kept rectangles move against the origin and so stay at the same place on the device: top 0
  // - 4 is -4 and left 0 + 3 is 3, and adding the origin gives 0 again.
  dev_ops->offset_origin(4, -3);
  EXPECT_EQ(a.port.origin_v, 4);
  EXPECT_EQ(a.port.origin_h, -3);
  EXPECT_EQ(a.port.drawing_rects[0].top, -4);
  EXPECT_EQ(a.port.drawing_rects[0].left, 3);
  EXPECT_EQ(designated.bottom, 16);
  EXPECT_EQ(designated.right, 23);
  EXPECT_EQ(xl_call_count - calls, 2u);  // the pen's and the fill's pattern origin
  // The rectangle is a local declared after the port, so it is destroyed first; the port must not
  // still point at it then.
  a.port.designated_rect = nullptr;
}

TEST_P(Device, ScratchPixmapOnlyGrows) {
  int w = xdev.scratch_width, h = xdev.scratch_height;
  EXPECT_EQ(xdev_ensure_scratch_pixmap(10, 10), 1);
  EXPECT_EQ(xdev.scratch_width, w);
  // The two sides grow independently: the width becomes exactly what was asked, and the height
  // stays because 10 is less than it already has.
  EXPECT_EQ(xdev_ensure_scratch_pixmap(w + 75, 10), 1);
  EXPECT_EQ(xdev.scratch_width, w + 75);
  EXPECT_EQ(xdev.scratch_height, h);
  EXPECT_NE(xdev.scratch_pixmap, 0u);
}

TEST_P(Device, ServicesAroundPorts) {
  // The argument comes back unchanged, but the stored mode is reduced to 0 or 1.
  EXPECT_EQ(xdev_set_xor_mode(3), 3);
  EXPECT_EQ(xdev.xor_mode, 1);
  EXPECT_EQ(xdev_set_xor_mode(0), 0);
  EXPECT_EQ(xdev.xor_mode, 0);

  // Four rows of four pixels at up to 4 bytes each. A depth of 8 needs less, so the same size
  // serves both runs.
  auto *data = static_cast<char *>(mem_alloc_zero(4 * 4 * 4));
  XImage *image = XCreateImage(xdisplay.display, xdisplay.visual, xdisplay.depth, ZPixmap, 0, data,
                               4, 4, 32, 0);
  ASSERT_NE(image, nullptr);
  img_free(image);
  img_free(nullptr);
  uint64_t calls = xl_call_count;
  xdev_flush();
  EXPECT_EQ(xl_call_count - calls, 1u);
}

// Pattern 0 draws nothing, 20 only the background colour, 39 as 1: the
// pixels of each fill equal those of its plain counterpart.
TEST_P(Device, ColorSpecPatternsOfTheFill) {
  TestPort a(40, 40, true);
  a.open();
  Display *d = xdisplay.display;
  auto fill = [&](ColorSpec color, ColorSpec background) {
    // The area is painted white by a separate context, outside the device. A pattern that draws
    // nothing then shows white and not the previous fill.
    GC gc = XCreateGC(d, a.port.drawable, 0, nullptr);
    XSetForeground(d, gc, xdisplay.white_pixel);
    XFillRectangle(d, a.port.drawable, gc, 0, 0, 40, 40);
    XFreeGC(d, gc);
    dev_ops->set_fill(color, background);
    dev_ops->rect(5, 5, 30, 30, 1, 0);
    return test_pixel(a.port.drawable, 10, 10);
  };
  ColorSpec red = color_spec(0x0000ff, PATTERN_SOLID);
  EXPECT_EQ(fill(color_spec(0x0000ff, 0), COLOR_WHITE), xdisplay.white_pixel);
  EXPECT_EQ(fill(color_spec(0xff0000, 39), COLOR_WHITE),
            fill(color_spec(0xff0000, 1), COLOR_WHITE));
  EXPECT_EQ(fill(color_spec(0x00ff00, PATTERN_EMPTY), red), fill(red, COLOR_WHITE));
  EXPECT_EQ(color_spec_pattern(color_spec(0, 39)), PATTERN_SOLID);
  // A pattern number outside the known range falls back to 1.
  EXPECT_EQ(color_spec_pattern(color_spec(0, 77)), 1);
  EXPECT_EQ(color_spec_pattern(color_spec(0, 20)), PATTERN_EMPTY);
}

}  // namespace
