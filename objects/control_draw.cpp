// Drawing a control: clipped to its visible part, in coordinates relative
// to itself, the frame first, then the type's own drawing and event 5;
// dimmed controls are greyed over afterwards.
#include "graphics/colormap_plan.h"
#include "graphics/device.h"
#include "graphics/fill_highlight.h"
#include "objects/control.h"
#include "objects/control_clip_impl.h"
#include "objects/control_handlers.h"
#include "objects/control_ops.h"
#include "shell/window_registry.h"

namespace {

bool can_draw() { return dev_ops != nullptr && dev_ops->rect != nullptr; }

bool never_drawn(const ControlRecord *c) {
  bool optional = c->type == CONTROL_PUSH_BUTTON || c->type == CONTROL_PLAIN_ITEM;
  return optional && (c->flags & 0x80) != 0;
}

// The frame and the type's drawing, relative to the control's corner.
void draw_relative(ControlRecord *c, int32_t height, int32_t width) {
  int32_t inner[4] = {0, 0, height, width};
  if (c->type != CONTROL_PUSH_BUTTON && c->type != CONTROL_POPUP_BUTTON) ctl_draw_frame(c, inner);
  ControlRecord *saved = sheetctl_in_progress;
  sheetctl_in_progress = &ctl_drawing_sentinel;
  ctl_set_bounds(c, 0, 0, height, width);
  CtlControlFn draw = c->type < CONTROL_TYPE_COUNT ? control_type_handlers.draw[c->type] : nullptr;
  if (draw != nullptr) draw(c);
  ctl_fire_event(5, c, nullptr, nullptr, c->content_rect, nullptr);
  sheetctl_in_progress = saved;
}

}  // namespace

ControlRecord ctl_drawing_sentinel;

void ctl_draw(ControlRecord *control, const int32_t (*rects)[4]) {
  if (control == nullptr || (control->flags & CONTROL_HIDDEN) != 0 || !can_draw()) return;
  const int32_t *place = rects != nullptr ? rects[0] : control->content_rect;
  const int32_t *clip = rects != nullptr ? rects[1] : control->content_rect;
  int32_t p[4] = {place[0], place[1], place[2], place[3]};
  ctl_clip_push(p);
  ctl_clip_more(clip);
  ctl_move_origin(p[0], p[1]);
  if (!never_drawn(control)) draw_relative(control, p[2] - p[0], p[3] - p[1]);
  ctl_move_origin(-p[0], -p[1]);
  if ((control->flags & CONTROL_DIMMED) != 0 && control->type != CONTROL_PUSH_BUTTON)
    gfx_fill_rect_highlight(p[0], p[1], p[2], p[3]);  // the dimmed look
  ctl_clip_pop();
}
