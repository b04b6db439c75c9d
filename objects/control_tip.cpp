// The value tip: a small rounded box with a text near the pointer, shown
// while parts of a sheet chart are dragged. One box at a time.
#include "graphics/colormap_plan.h"
#include "graphics/device.h"
#include "graphics/port.h"
#include "objects//control.h"
#include "objects/control_ops.h"
#include "shell/dialog_text_style.h"
#include "shell/window_registry.h"

namespace {

int32_t shown_box[4];
bool box_shown;

int32_t metric(int32_t (*slot)()) { return slot != nullptr ? slot() : 0; }

void select_tip_font() {
  if (dev_ops->set_font == nullptr) return;
  FontRequest request{};
  request.text_color = ui_colors.foreground.color;
  request.size = dialog_text_style.size;
  request.style = static_cast<uint8_t>(dialog_text_style.style);
  request.name = dialog_text_style.name;
  dev_ops->set_font(&request);
}

}  // namespace

void show_tip_box(WindowRecord *window, const LenString *text, int32_t v, int32_t h) {
  if (window == nullptr) {
    box_shown = false;
    return;
  }
  device_set_port(window);
  if (box_shown && update_ops != nullptr && update_ops->invalidate != nullptr)
    update_ops->invalidate(shown_box[0], shown_box[1], shown_box[2], shown_box[3]);
  box_shown = false;
  if (text == nullptr || text[0] == 0 || dev_ops == nullptr) return;
  select_tip_font();
  int32_t leading = metric(dev_ops->font_leading);
  if (leading < 2) leading = 2;
  int32_t body = metric(dev_ops->font_body_height);
  int32_t width = (dev_ops->text_width != nullptr ? dev_ops->text_width(text) : 0) + 20;
  int32_t height = metric(dev_ops->font_descent) + body + 2 * leading;
  int32_t box[4] = {v + 5, h + 5, v + 5 + height, h + 5 + width};
  int32_t text_v = v + 5 + body + 2 + leading;
  int32_t text_h = h + 15;
  // A box past the window's right or bottom edge moves back, text and all:
  // the edges of its port, which every kind of window keeps.
  int32_t over_v = box[2] - window->port.height;
  int32_t over_h = box[3] - window->port.width;
  if (over_v > 0) {
    box[0] -= over_v;
    box[2] -= over_v;
    text_v -= over_v;
  }
  if (over_h > 0) {
    box[1] -= over_h;
    box[3] -= over_h;
    text_h -= over_h;
  }
  if (dev_ops->set_fill != nullptr)
    dev_ops->set_fill(ui_colors.background.color, ui_colors.background.color);
  if (dev_ops->round_rect != nullptr) dev_ops->round_rect(box[0], box[1], box[2], box[3], 1, 1);
  if (dev_ops->pstring_at != nullptr) dev_ops->pstring_at(text_v, text_h, text);
  for (int i = 0; i < 4; i++) shown_box[i] = box[i];
  box_shown = true;
}
