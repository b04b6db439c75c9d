/*
 * Computes where a picture lands inside a rectangle and how large it is drawn, according to the
 * picture's fit flags.
 */
#include "sheet/picture_fit.h"

#include "graphics/device.h"
#include "sheet/picture_record.h"

void picture_fit_rect(const PictRecord *picture, Rect *rect, int32_t *width, int32_t *height) {
  // 64-bit values keep the products below from overflowing.
  const int64_t W = int64_t{rect->right} - rect->left + 1;
  const int64_t H = int64_t{rect->bottom} - rect->top + 1;
  const int64_t w = picture->width;
  const int64_t h = picture->height;
  int64_t out_w = W;
  int64_t out_h = H;
  if (picture->flags & PICT_NATURAL) {
    // A picture larger than the rectangle spills over evenly: width 140 in 100 starts 20 to the
    // left.
    rect->left = int32_t(rect->left + W / 2 - w / 2);
    rect->top = int32_t(rect->top + H / 2 - h / 2);
    rect->right = int32_t(rect->left + w - 1);
    rect->bottom = int32_t(rect->top + h - 1);
    out_w = w;
    out_h = h;
  } else if ((picture->flags & PICT_KEEP_ASPECT) && w > 0 && h > 0) {
    // Cross-multiplying compares aspect ratios without division. A 40x40 picture in 100x50 gives
    // 2000 < 4000, so height limits it: width 50, moved right by 25.
    if (w * H < h * W) {
      out_w = w * H / h;
      rect->left = int32_t(rect->left + (W - out_w) / 2);
      rect->right = int32_t(rect->left + out_w - 1);
    } else {
      out_h = h * W / w;
      rect->top = int32_t(rect->top + (H - out_h) / 2);
      rect->bottom = int32_t(rect->top + out_h - 1);
    }
  }
  *width = int32_t(out_w);
  *height = int32_t(out_h);
}
