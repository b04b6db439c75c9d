// Dashed lines on real pixels of the private 24-bit server, recorded
// through the screen device's own move and line slots. What shows is the
// pattern as the device draws its pieces: wide dashes are filled shapes,
// which the device gives their right and bottom edge pixels too; medium
// dashes are the device's lines, whose ends reach half a pen beyond their
// end points.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/device.h"
#include "graphics/gfx_polyline.h"
#include "graphics/tests/xdev_draw_fixture.h"
#include "graphics/xdisplay.h"

namespace {

constexpr int kRow = 20;

class DashX : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!draw_scene_open(24, 200, 40, &scene)) GTEST_SKIP() << "no Xvfb";
  }
  void TearDown() override { draw_scene_close(&scene); }

  // The lengths of the first eight alternating runs of black and white
  // along the row, from the first black pixel (the line is long enough
  // that none is cut by its end).
  std::vector<int> runs() {
    const std::vector<unsigned long> px = draw_scene_pixels(scene);
    std::vector<int> out;
    int x = 0;
    while (x < scene.width && draw_scene_pixel(px, scene, x, kRow) != xdisplay.black_pixel) x++;
    while (x < scene.width) {
      const bool black = draw_scene_pixel(px, scene, x, kRow) == xdisplay.black_pixel;
      int n = 0;
      while (x < scene.width &&
             (draw_scene_pixel(px, scene, x, kRow) == xdisplay.black_pixel) == black)
        x++, n++;
      out.push_back(n);
    }
    if (out.size() > 8) out.resize(8);
    return out;
  }

  DrawScene scene;
};

TEST_F(DashX, DashesShowThePatternOfThePensWidth) {
  struct Case {
    uint8_t style;
    int32_t pen_twips;  // 72 dpi: 20 twips a pixel
    int on, off;
  };
  const Case cases[] = {
      {2, 80, 12 + 1, 4 - 1},  // 12 on, 4 off, and the filled dash's edge column
      {2, 60, 6 + 3, 6 - 3},   // 6-pixel lines and gaps, the line's ends half a pen each
      {3, 80, 4, 4},           // dots of the pen's size 8 apart
  };
  for (const Case &c : cases) {
    draw_scene_clear(scene, xdisplay.white_pixel);
    gfx_begin_polyline();
    dev_ops->move_pen(kRow, 10);
    dev_ops->line_to(kRow, 190);
    const GfxPen pen{COLOR_BLACK, color_spec(0xffffff, c.style), c.pen_twips};
    gfx_draw_polyline(nullptr, &pen, 0, nullptr, nullptr);
    const std::vector<int> r = runs();
    ASSERT_EQ(r.size(), 8u) << int{c.style} << " " << c.pen_twips;
    for (size_t i = 0; i < r.size(); i++)
      EXPECT_EQ(r[i], i % 2 == 0 ? c.on : c.off)
          << int{c.style} << " " << c.pen_twips << " run " << i;
  }
}

}  // namespace
