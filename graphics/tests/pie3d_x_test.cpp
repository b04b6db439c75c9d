// Lit 3D pie slices on real pixels, at 24-bit TrueColor and 8-bit
// PseudoColor: the top of a pie of twelve slices shows no background
// anywhere, also along the seams between slices, and each slice's top
// takes its fill in the top face's shade.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/fixed_trig.h"
#include "graphics/colour_alloc.h"
#include "graphics/gfx_state.h"
#include "graphics/tests/pie_scene.h"
#include "graphics/tests/xdev_draw_fixture.h"
#include "graphics/xdisplay.h"

namespace {

constexpr int kSize = 160;

class Pie3DX : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    if (!draw_scene_open(GetParam(), kSize + 1, kSize + 1, &scene)) GTEST_SKIP() << "no Xvfb";
    draw_scene_clear(scene, xdisplay.white_pixel);
    pie_scene_begin(kSize);
    pie_scene_draw();
    pixels = draw_scene_pixels(scene);
  }
  void TearDown() override {
    pie_scene_end();
    draw_scene_close(&scene);
  }
  // The pixel showing the top of the pie at the angle (tenths) and the
  // fraction of the radius.
  unsigned long top_pixel(int32_t angle, double fraction) {
    const double r = PIE_SCENE_RADIUS * fraction;
    const Point3 p{static_cast<int32_t>(std::lround(r * fixed_sin(angle) / 65536)),
                   static_cast<int32_t>(std::lround(r * fixed_cos(angle) / 65536)), PIE_SCENE_TOP};
    Point image;
    EXPECT_EQ(gfx_project_3d(&p, &image), 1);
    gfx_map_point(gfx_device_mapping, &image);
    return draw_scene_pixel(pixels, scene, image.h, image.v);
  }

  DrawScene scene;
  std::vector<unsigned long> pixels;
};

TEST_P(Pie3DX, TheTopOfLitSlicesHasNoGaps) {
  // Along each seam from the centre out, and round a ring near the rim.
  for (int seam = 0; seam < PIE_SCENE_SLICES; seam++) {
    for (double f = 0.0; f <= 0.9; f += 0.05) {
      EXPECT_NE(top_pixel(seam * 3600 / PIE_SCENE_SLICES, f), xdisplay.white_pixel)
          << "seam " << seam << " at " << f;
    }
  }
  for (int32_t angle = 0; angle < 3600; angle += 5) {
    EXPECT_NE(top_pixel(angle, 0.85), xdisplay.white_pixel) << angle;
  }
}

TEST_P(Pie3DX, EachTopTakesItsFillInTheTopShade) {
  if (GetParam() != 24) GTEST_SKIP() << "exact colours at 24 bits";
  const int32_t shade = gfx_shading()->face_shades[1];
  ASSERT_GT(shade, 0);
  ASSERT_LT(shade, VIEW3D_ONE);
  for (int k = 0; k < PIE_SCENE_SLICES; k++) {
    const ColorPair fill = pie_scene_fill(k);
    const ColorPair *lit = color_scale_shade(&fill, nullptr, shade);
    const int32_t middle = (2 * k + 1) * 3600 / (2 * PIE_SCENE_SLICES);
    EXPECT_EQ(top_pixel(middle, 0.6), color_pixel(color_spec_rgb(lit->color))) << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, Pie3DX, ::testing::Values(24, 8));

}  // namespace
