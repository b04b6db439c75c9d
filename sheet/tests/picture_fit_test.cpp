// Fitting a picture into a rectangle by each fit mode.
#include "sheet/picture_fit.h"

#include <gtest/gtest.h>

#include "graphics/device.h"
#include "graphics/pict_record.h"

namespace {

TEST(PictureFit, ByFitMode) {
  const struct {
    uint16_t flags;
    int32_t w, h;
    Rect in, out;
    int32_t out_w, out_h;
  } cases[] = {
      // Centred at natural size, also when larger than the rectangle.
      {PICT_NATURAL, 10, 4, {0, 0, 19, 29}, {8, 10, 11, 19}, 10, 4},
      {PICT_NATURAL, 40, 40, {0, 0, 9, 9}, {-15, -15, 24, 24}, 40, 40},
      // Aspect kept: narrower than the box, then flatter.
      {PICT_KEEP_ASPECT, 10, 20, {0, 0, 39, 39}, {0, 10, 39, 29}, 20, 40},
      {PICT_KEEP_ASPECT, 20, 10, {0, 0, 39, 39}, {10, 0, 29, 39}, 40, 20},
      // 100 x 50 into 40 x 40: 40 x 20, centred vertically.
      {PICT_KEEP_ASPECT, 100, 50, {0, 0, 39, 39}, {10, 0, 29, 39}, 40, 20},
      // Stretched.
      {0, 3, 3, {5, 5, 14, 24}, {5, 5, 14, 24}, 20, 10},
      // Aspect without a size: stretched.
      {PICT_KEEP_ASPECT, 0, 0, {0, 0, 9, 9}, {0, 0, 9, 9}, 10, 10},
  };
  for (const auto &c : cases) {
    PictRecord picture{nullptr, c.flags, c.h, c.w};
    Rect r = c.in;
    int32_t w = 0, h = 0;
    picture_fit_rect(&picture, &r, &w, &h);
    EXPECT_EQ(r.top, c.out.top);
    EXPECT_EQ(r.left, c.out.left);
    EXPECT_EQ(r.bottom, c.out.bottom);
    EXPECT_EQ(r.right, c.out.right);
    EXPECT_EQ(w, c.out_w);
    EXPECT_EQ(h, c.out_h);
  }
}

}  // namespace
