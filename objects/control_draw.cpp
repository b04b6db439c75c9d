// Drawing a control: clipped to its visible part, in coordinates relative
// to itself, the frame first, then the type's own drawing and event 5;
// dimmed controls are greyed over afterwards.
#include "graphics/colormap_plan.h"
#include "graphics/device.h"
#include "objects/control.h"
#include "objects/control_clip_impl.h"
#include "objects/control_handlers.h"
#include "objects/control_ops.h"
#include "shell/scroll_copy.h"
#include "shell/window_registry.h"

namespace {

constexpr int32_t TEXT_INSET = 4;

bool can_draw() { return dev_ops != nullptr && dev_ops->rect != nullptr; }

bool never_drawn(const ControlRecord *c) {
  bool optional = c->type == CONTROL_PUSH_BUTTON || c->type == CONTROL_PLAIN_ITEM;
  return optional && (c->flags & 0x80) != 0;
}

int32_t baseline(const int32_t rect[4]) {
  int32_t ascent = dev_ops->font_ascent != nullptr ? dev_ops->font_ascent() : 0;
  return (rect[0] + rect[2] + ascent) / 2;
}

void framed_text(const int32_t rect[4], const LenString *text) {
  dev_ops->rect(rect[0], rect[1], rect[2], rect[3], 0, 1);
  if (text != nullptr && text[0] != 0 && dev_ops->pstring_at != nullptr)
    dev_ops->pstring_at(baseline(rect), rect[1] + TEXT_INSET, text);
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

// Border only: the styled frame of the frame style, the rectangle narrowed
// by its insets. Side labels and titles come with the frames.
void ctl_draw_frame(ControlRecord *control, int32_t rect[4]) {
  if (dev_ops->styled_frame != nullptr)
    dev_ops->styled_frame(&control->frame_style, rect[0], rect[1], rect[2], rect[3]);
  if (dev_ops->border_insets == nullptr) return;
  Rect insets{};
  dev_ops->border_insets(&control->frame_style, &insets);
  rect[0] += insets.top;
  rect[1] += insets.left;
  rect[2] -= insets.bottom;
  rect[3] -= insets.right;
}

// Least form of the push button: its label framed in the content rectangle.
void ctl_draw_button(ControlRecord *button) {
  if (!can_draw()) return;
  bool shown = (button->flags & CONTROL_LABEL_SHOWN) != 0;
  framed_text(button->content_rect, shown ? button->label : nullptr);
}

// Item -1 draws every item.
void ctl3_draw_items(ControlRecord *control, int item) {
  if (control == nullptr || (control->flags & CONTROL_HIDDEN) != 0 || !can_draw()) return;
  int count = ctl_item_count(control);
  for (int i = 0; i < count; i++) {
    int32_t rect[4];
    if ((item < 0 || i == item) && ctl_item_rect(control, i, rect))
      framed_text(rect, control->items != nullptr ? control->items[i].text : nullptr);
  }
}
