/*
 * The shape is drawn wholly through dev_ops, so the same calls serve whichever device is current.
 * Only the fill is chosen here; the diagonals are drawn with the pen as it stands.
 */
#include "graphics/img_missing.h"

#include "graphics/device.h"

namespace {

constexpr uint32_t MID_GREY = 0x808080;

}  // namespace

void img_draw_missing(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  dev_ops->set_fill(color_spec(MID_GREY, PATTERN_SOLID), COLOR_WHITE);
  dev_ops->rect(top, left, bottom, right, 1, 0);
  dev_ops->move_pen(top, left);
  dev_ops->line_to(bottom, right);
  dev_ops->move_pen(top, right);
  dev_ops->line_to(bottom, left);
}
