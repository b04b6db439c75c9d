/*
 * Draws the drag tip's label centred in its box, after blanking the rectangle the previous label
 * left.
 */
#include "sheetwin/thumb_tip_box.h"

#include "graphics/device.h"

void thumb_tip_draw_label(ThumbTipBox *tip, const LenString *label, int32_t line) {
  // State is only read here, so 2 has to be set elsewhere.
  if (tip->state == 2)
    dev_ops->rect(tip->label[0], tip->label[1], tip->label[2], tip->label[3], 1, 0);
  const int32_t width = dev_ops->text_width(label);
  const int32_t h = (tip->box[1] + tip->box[3]) / 2 - width / 2;
  const int32_t baseline = (tip->box[0] + tip->box[2]) / 2 + line / 2;
  dev_ops->pstring_at(baseline, h, label);
  tip->label[0] = baseline - dev_ops->font_ascent();
  tip->label[1] = h;
  tip->label[2] = baseline + dev_ops->font_descent();
  tip->label[3] = h + width;
}
