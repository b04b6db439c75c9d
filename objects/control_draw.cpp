// Drawing controls. Least form: every type but the text box (which draws
// itself) draws its frame and its label through the device.
#include "graphics/colormap_plan.h"
#include "graphics/device.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "objects/textbox_draw.h"

namespace {

constexpr int32_t TEXT_INSET = 4;

bool can_draw() { return dev_ops != nullptr && dev_ops->rect != nullptr; }

// A push button or plain item with flag 0x80 is not drawn at all.
bool drawn(const ControlRecord *control) {
  if ((control->flags & CONTROL_HIDDEN) != 0) return false;
  bool optional = control->type == CONTROL_PUSH_BUTTON || control->type == CONTROL_PLAIN_ITEM;
  return !(optional && (control->flags & 0x80) != 0);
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

}  // namespace

void ctl_draw(ControlRecord *control, const int32_t rect[4]) {
  if (control == nullptr || !drawn(control) || !can_draw()) return;
  if (control->type == CONTROL_TEXT_BOX) {
    textbox_draw(control);
    return;
  }
  bool label_shown = (control->flags & CONTROL_LABEL_SHOWN) != 0;
  const LenString *text = control->type == CONTROL_STATIC_TEXT ? control->static_text
                          : label_shown                        ? control->label
                                                               : nullptr;
  framed_text(rect != nullptr ? rect : control->bounds, text);
}

void ctl_draw_button(ControlRecord *control) { ctl_draw(control, nullptr); }

// Item -1 draws every item.
void ctl3_draw_items(ControlRecord *control, int item) {
  if (control == nullptr || !drawn(control) || !can_draw()) return;
  int count = ctl_item_count(control);
  for (int i = 0; i < count; i++) {
    int32_t rect[4];
    if ((item < 0 || i == item) && ctl_item_rect(control, i, rect))
      framed_text(rect, control->items != nullptr ? control->items[i].text : nullptr);
  }
}
