// Drawing that cannot happen now becomes an invalidation: the update
// rectangle (or the whole content) is added to the window's update region.
#include "graphics/device.h"
#include "objects/textbox_draw.h"

int textbox_invalidate_update(ControlRecord *box, const int32_t rect[4]) {
  TextEditState *text = textbox_text(box);
  if (text == nullptr || update_ops == nullptr || update_ops->invalidate == nullptr) return 0;
  const int32_t *u = textbox_draw_state.update;
  const int32_t *tr = text->text_rect;
  bool own_rect = u[0] != TEXT_NO_POSITION && u[1] != TEXT_NO_POSITION &&
                  !(u[0] == tr[0] && u[1] == tr[1] && u[2] == tr[2] && u[3] == tr[3]);
  if (!own_rect) {
    update_ops->invalidate(rect[0], rect[1], rect[2], rect[3]);
    return 0;
  }
  // The line numbers go with an update from the text's left edge.
  int32_t left = (text->flags2 & TEXTF2_NUMBERED) && u[1] <= tr[1] ? 0 : u[1];
  update_ops->invalidate(u[0] + rect[0], left + rect[1], u[2] + rect[0], u[3] + rect[1]);
  return 0;
}
