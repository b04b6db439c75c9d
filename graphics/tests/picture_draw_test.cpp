// Drawing pictures on a real X server (slot 30): bitmaps at natural size
// and scaled, one-bit bitmaps as stipples, EPS boxes, masks, the clip test
// and the placeholder.
#include <gtest/gtest.h>

#include <string>

#include "foundation/memory.h"
#include "graphics/colour_alloc.h"
#include "graphics/device.h"
#include "graphics/img_decode.h"
#include "graphics/port.h"
#include "graphics/tests/img_test_util.h"
#include "graphics/tests/img_x_display.h"
#include "graphics/xdev_ops.h"
#include "graphics/xdev_state.h"
#include "graphics/xl_image.h"

namespace {

using namespace img_test;

constexpr uint32_t GREEN_BGR = 0x00ff00;  // as color_pixel_to_rgb gives it: red lowest
constexpr int W = 60, H = 40;

// What the placeholder drew through the device.
int placeholder_rects;
int set_fill(ColorSpec, ColorSpec) { return 1; }
int rect(int32_t, int32_t, int32_t, int32_t, int16_t, int16_t) {
  placeholder_rects++;
  return 1;
}
int pen(int32_t, int32_t) { return 1; }

class PictureDraw : public ::testing::TestWithParam<int> {
 protected:
  Port port_{};
  DeviceOps table_{};
  DeviceOps *saved_ops_ = nullptr;
  Pixmap pixmap_ = 0;

  void SetUp() override {
    if (!open_display(GetParam())) GTEST_SKIP() << "no X server";
    pixmap_ = XCreatePixmap(xdisplay.display, xdisplay.root, W, H, xdisplay.depth);
    port_.drawable = pixmap_;
    port_.clip_region = xl_rect_region(W, H);
    current_port = &port_;
    table_ = DeviceOps{};
    table_.set_fill = set_fill;
    table_.rect = rect;
    table_.move_pen = pen;
    table_.line_to = pen;
    saved_ops_ = dev_ops;
    dev_ops = &table_;
    placeholder_rects = 0;
    // Green everywhere before each drawing.
    XColor green{};
    green.green = 0xffff;
    XAllocColor(xdisplay.display, xdisplay.colormap, &green);
    GC gc = XCreateGC(xdisplay.display, pixmap_, 0, nullptr);
    XSetForeground(xdisplay.display, gc, green.pixel);
    XFillRectangle(xdisplay.display, pixmap_, gc, 0, 0, W, H);
    XFreeGC(xdisplay.display, gc);
  }
  void TearDown() override {
    if (xdisplay.display == nullptr) return;
    dev_ops = saved_ops_;
    current_port = nullptr;
    xl_destroy_region(port_.clip_region);
    XFreePixmap(xdisplay.display, pixmap_);
  }

  // The colour of pixel (x, y), red lowest.
  uint32_t at(int x, int y) {
    XImage *image = XGetImage(xdisplay.display, pixmap_, x, y, 1, 1, AllPlanes, ZPixmap);
    const uint32_t rgb = color_pixel_to_rgb(XGetPixel(image, 0, 0));
    XDestroyImage(image);
    return rgb;
  }
};

void decode_fixture(Picture *p, const char *name) {
  const Bytes b = fixture(name);
  ASSERT_EQ(img_decode_memory(&p->record, b.data(), int32_t(b.size())), IMG_OK);
}

TEST_P(PictureDraw, ABitmapAtNaturalSizeAndStretched) {
  Picture p;
  decode_fixture(&p, "colour8.ras");
  ASSERT_EQ(xdev_draw_picture(&p.record, nullptr, 10, 10, 20, 30), 1);
  // 7 x 3 centred in 21 x 11: from (17, 14).
  EXPECT_EQ(at(17, 14), 0x0000ffu);  // red
  EXPECT_EQ(at(21, 14), 0x00ff00u);  // green
  EXPECT_EQ(at(22, 14), 0xff0000u);  // blue
  EXPECT_EQ(at(17, 16), 0xffffffu);
  EXPECT_EQ(at(16, 14), GREEN_BGR);  // outside: untouched
  p.record.flags = 0;
  ASSERT_EQ(xdev_draw_picture(&p.record, nullptr, 0, 0, 5, 13), 1);
  // Stretched twice: source (2, 1) lands on (4..5, 2..3), (6, 2) on (12..13, 4..5).
  EXPECT_EQ(at(4, 2), 0xff0000u);
  EXPECT_EQ(at(5, 3), 0xff0000u);
  EXPECT_EQ(at(13, 5), 0x00ff00u);
  EXPECT_EQ(at(11, 5), 0xffffffu);
  EXPECT_EQ(placeholder_rects, 0);
}

// A picture reaching far beyond 16-bit coordinates draws its visible part
// where it belongs instead of wrapping.
TEST_P(PictureDraw, FarCoordinatesDoNotWrap) {
  Picture p;
  decode_fixture(&p, "colour8.ras");
  p.record.flags = 0;
  ASSERT_EQ(xdev_draw_picture(&p.record, nullptr, 0, -40000, 1, 29), 1);
  // The last source column (blue in the first row) covers the visible part.
  EXPECT_EQ(at(0, 0), 0xff0000u);
  EXPECT_EQ(at(29, 0), 0xff0000u);
  EXPECT_EQ(at(30, 0), GREEN_BGR);
}

TEST_P(PictureDraw, AOneBitBitmapIsAStipple) {
  Picture p;
  decode_fixture(&p, "mono16x2.xbm");
  ASSERT_EQ(xdev_draw_picture(&p.record, nullptr, 0, 0, 1, 15), 1);
  EXPECT_EQ(at(0, 0), 0x000000u);  // a set bit: black
  EXPECT_EQ(at(4, 0), GREEN_BGR);  // a clear bit: the background stays
  EXPECT_EQ(at(9, 1), 0x000000u);
  EXPECT_EQ(at(0, 1), GREEN_BGR);
}

TEST_P(PictureDraw, EpsWithoutPreviewIsAGreyBox) {
  Picture p;
  decode_fixture(&p, "plain.eps");
  ASSERT_EQ(xdev_draw_picture(&p.record, nullptr, 0, 0, 39, 59), 1);
  EXPECT_NE(at(0, 0), at(1, 0));  // the 50 % pattern
  EXPECT_NE(at(0, 0), GREEN_BGR);
  EXPECT_NE(at(1, 0), GREEN_BGR);
}

TEST_P(PictureDraw, AMaskLetsOnlyItsBitsThrough) {
  Picture p;
  decode_fixture(&p, "colour8.ras");
  Picture mask;
  decode_fixture(&mask, "mono16x2.xbm");
  // Both stretched over 16 x 2 pixels.
  p.record.flags = 0;
  mask.record.flags = 0;
  ASSERT_EQ(xdev_draw_picture(&p.record, &mask.record, 0, 0, 1, 15), 1);
  EXPECT_NE(at(0, 0), GREEN_BGR);  // mask bit set
  EXPECT_EQ(at(4, 0), GREEN_BGR);  // mask bit clear
  EXPECT_NE(at(9, 1), GREEN_BGR);
}

TEST_P(PictureDraw, OutsideTheClipNothingIsDrawn) {
  Picture p;
  decode_fixture(&p, "colour8.ras");
  EXPECT_EQ(xdev_draw_picture(&p.record, nullptr, 100, 100, 110, 110), 1);
  EXPECT_EQ(placeholder_rects, 0);
}

TEST_P(PictureDraw, WithoutADrawableElementThePlaceholder) {
  EXPECT_EQ(xdev_draw_picture(nullptr, nullptr, 0, 0, 9, 9), 0);
  EXPECT_EQ(placeholder_rects, 1);
  Picture stored;
  auto *e = static_cast<PictElement *>(mem_alloc_zero(sizeof(PictElement)));
  e->kind = PICT_KIND_STORED;
  pict_append_element(&stored.record, e);
  EXPECT_EQ(xdev_draw_picture(&stored.record, nullptr, 0, 0, 9, 9), 0);
  EXPECT_EQ(placeholder_rects, 2);
}

INSTANTIATE_TEST_SUITE_P(Depths, PictureDraw, ::testing::Values(XVFB_TRUECOLOR, XVFB_PSEUDOCOLOR));

}  // namespace

namespace {

using namespace img_test;

// Colour names of X pixmaps are looked up in the server's colour database.
TEST(XPixmapNames, NamedColoursNeedTheDisplay) {
  if (!open_display(XVFB_TRUECOLOR)) GTEST_SKIP() << "no X server";
  const std::string text =
      "/* XPM */\nstatic char *x[] = {\"2 1 2 1\",\"a c red\",\"b c NavyBlue\",\"ab\"};\n";
  Picture p;
  ASSERT_EQ(img_decode_memory(&p.record, reinterpret_cast<const uint8_t *>(text.data()),
                              int32_t(text.size())),
            IMG_OK);
  EXPECT_EQ(rgb_at(p.image(), 0, 0), 0xff0000u);
  EXPECT_EQ(rgb_at(p.image(), 1, 0), 0x000080u);
  Picture unknown;
  const std::string bad =
      "/* XPM */\nstatic char *x[] = {\"1 1 1 1\",\"a c nosuchcolour\",\"a\"};\n";
  EXPECT_EQ(img_decode_memory(&unknown.record, reinterpret_cast<const uint8_t *>(bad.data()),
                              int32_t(bad.size())),
            IMG_UNKNOWN);
}

}  // namespace
