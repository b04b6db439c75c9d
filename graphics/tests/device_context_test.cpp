// Rendering into a device context on a real X server: the read-back
// bitmap, its palette on TrueColor and PseudoColor screens, and the kinds
// that make nothing.
#include "graphics/device_context.h"

#include <gtest/gtest.h>

#include <string>

#include "graphics/device.h"
#include "graphics/pict_record.h"
#include "graphics/port.h"
#include "graphics/postscript_hooks.h"
#include "graphics/tests/img_test_util.h"
#include "graphics/tests/img_x_display.h"
#include "graphics/xl_image.h"

namespace {

using namespace img_test;

// The few slots a context needs, drawn straight with Xlib.
unsigned long fill_pixel;
int opened, closed;

int open_port(Port *port) {
  opened++;
  current_port = port;
  return 1;
}
int close_port(Port *) {
  closed++;
  current_port = nullptr;
  return 1;
}
int set_fill(ColorSpec color, ColorSpec) {
  XColor c{};
  c.red = static_cast<unsigned short>(color.red * 257);
  c.green = static_cast<unsigned short>(color.green * 257);
  c.blue = static_cast<unsigned short>(color.blue * 257);
  XAllocColor(xdisplay.display, xdisplay.colormap, &c);
  fill_pixel = c.pixel;
  return 1;
}
int fill_rect(int32_t top, int32_t left, int32_t bottom, int32_t right, int16_t, int16_t) {
  GC gc = XCreateGC(xdisplay.display, current_port->drawable, 0, nullptr);
  XSetForeground(xdisplay.display, gc, fill_pixel);
  XFillRectangle(xdisplay.display, current_port->drawable, gc, left, top,
                 unsigned(right - left + 1), unsigned(bottom - top + 1));
  XFreeGC(xdisplay.display, gc);
  return 1;
}

// Red, then black: on a 24-bit screen both pixels end in the byte 0.
void draw_two_squares(Port *, void *) {
  dev_ops->set_fill(color_spec(0x0000ff, 1), COLOR_WHITE);
  dev_ops->rect(0, 0, 9, 9, 1, 0);
  dev_ops->set_fill(COLOR_BLACK, COLOR_WHITE);
  dev_ops->rect(0, 10, 9, 19, 1, 0);
}

// 300 colours, one a column.
void draw_many_colours(Port *, void *) {
  for (int i = 0; i < 300; i++) {
    dev_ops->set_fill(color_spec(uint32_t(i) * 0x010305u, 1), COLOR_WHITE);
    dev_ops->rect(0, i, 0, i, 1, 0);
  }
}

int draw_calls;
void count_call(Port *, void *) { draw_calls++; }

class DeviceContext : public ::testing::TestWithParam<int> {
 protected:
  // The screen table gets the stand-ins: the EPS path selects it.
  DeviceOps saved_table_{};
  DeviceOps *saved_ = nullptr;
  void SetUp() override {
    if (!open_display(GetParam())) GTEST_SKIP() << "no X server";
    saved_table_ = device_tables[DEVICE_SCREEN];
    DeviceOps &table = device_tables[DEVICE_SCREEN];
    table.open_port = open_port;
    table.close_port = close_port;
    table.set_fill = set_fill;
    table.rect = fill_rect;
    saved_ = dev_ops;
    dev_ops = &table;
    opened = closed = draw_calls = 0;
  }
  void TearDown() override {
    device_tables[DEVICE_SCREEN] = saved_table_;
    dev_ops = saved_;
  }
};

TEST_P(DeviceContext, AContextReadsBackAsAWhiteBitmap) {
  Port context{};
  context.view = Rect{0, 0, 49, 99};
  Picture p;
  ASSERT_EQ(dc_render_picture(&context, &p.record, draw_two_squares, nullptr, 9), 1);
  EXPECT_EQ(context.window_type, DC_WINDOW_TYPE);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(p.record.width, 100);
  EXPECT_EQ(p.record.height, 50);
  const ImageRecord *image = p.image();
  ASSERT_NE(image, nullptr);
  // White, red and black: each colour once in the palette.
  EXPECT_EQ(image->color_count, 3);
  EXPECT_EQ(p.first()->length, 5000 + 4 * image->color_count + 6);
  EXPECT_EQ(rgb_at(image, 5, 5), 0xff0000u);
  EXPECT_EQ(rgb_at(image, 15, 5), 0x000000u);
  EXPECT_EQ(rgb_at(image, 99, 49), 0xffffffu);
  EXPECT_EQ(rgb_at(image, 25, 5), 0xffffffu);
}

TEST_P(DeviceContext, OtherKindsMakeNothing) {
  Port context{};
  context.view = Rect{0, 0, 9, 9};
  Picture p;
  for (int kind : {5, 1, 13}) {
    EXPECT_EQ(dc_render_picture(&context, &p.record, count_call, nullptr, kind), 0) << kind;
  }
  EXPECT_EQ(draw_calls, 0);
  EXPECT_EQ(p.first(), nullptr);
  // An empty view: opened and closed, nothing drawn.
  opened = closed = 0;
  context.view = Rect{0, 0, -1, 9};
  EXPECT_EQ(dc_render_picture(&context, &p.record, count_call, nullptr, 0), 0);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(draw_calls, 0);
}

TEST_P(DeviceContext, NoDeviceMakesNoBitmap) {
  // Before a display starts no drawing device is selected.
  dev_ops = nullptr;
  Port context{};
  context.view = Rect{0, 0, 9, 9};
  Picture p;
  for (int kind : {0, 9}) {
    EXPECT_EQ(dc_render_picture(&context, &p.record, count_call, nullptr, kind), 0) << kind;
  }
  EXPECT_EQ(draw_calls, 0);
  EXPECT_EQ(p.first(), nullptr);
}

// EPS is a one-page PostScript rendering of the drawing, kept as the
// picture's EPS element with the drawing's box.
TEST_P(DeviceContext, EpsIsRenderedAsPostScript) {
  Port context{};
  context.view = Rect{0, 0, 9, 19};
  context.resolution_x = context.resolution_y = 72;
  Picture p;
  ASSERT_EQ(dc_render_picture(&context, &p.record, count_call, nullptr, 11), 1);
  EXPECT_EQ(draw_calls, 1);
  const PictElement *element = p.first();
  ASSERT_NE(element, nullptr);
  const std::string text = static_cast<const EpsRecord *>(element->data)->text;
  EXPECT_EQ(text.rfind("%!PS-Adobe-3.0 EPSF-3.0\n", 0), 0u);
  EXPECT_NE(text.find("%%BoundingBox: 0 0 20 10\n"), std::string::npos);
  EXPECT_NE(text.find("%%Trailer\n%%Pages: 1\n"), std::string::npos);
  EXPECT_EQ(dev_ops, &device_tables[DEVICE_SCREEN]);
}

// Without printing's PostScript device a drawing renders to no EPS text:
// the picture gets no element.
TEST_P(DeviceContext, WithoutPrintingNoEpsIsMade) {
  const PostScriptHooks saved = postscript_hooks;
  postscript_hooks = postscript_quiet_hooks;
  Port context{};
  context.view = Rect{0, 0, 9, 19};
  context.resolution_x = context.resolution_y = 72;
  Picture p;
  const int made = dc_render_picture(&context, &p.record, count_call, nullptr, 11);
  postscript_hooks = saved;
  EXPECT_EQ(made, 0);
  EXPECT_EQ(p.first(), nullptr);
  EXPECT_EQ(dev_ops, &device_tables[DEVICE_SCREEN]);
}

// An indexed bitmap holds at most 256 colours: a deeper screen's drawing
// with more is refused rather than given wrapped indexes.
TEST_P(DeviceContext, MoreThan256ColoursAreRefused) {
  if (GetParam() != XVFB_TRUECOLOR) GTEST_SKIP() << "a colormap holds at most 256";
  Port context{};
  context.view = Rect{0, 0, 0, 299};
  Picture p;
  EXPECT_EQ(dc_render_picture(&context, &p.record, draw_many_colours, nullptr, 9), 0);
  EXPECT_EQ(p.first(), nullptr);
  EXPECT_EQ(closed, 1);
}

INSTANTIATE_TEST_SUITE_P(Depths, DeviceContext,
                         ::testing::Values(XVFB_TRUECOLOR, XVFB_PSEUDOCOLOR));

}  // namespace
