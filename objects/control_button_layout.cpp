// Where the items of radio-button and check-box groups lie: cells as wide
// as the widest label with its box, spread over the content rectangle
// column by column.
#include <algorithm>

#include "foundation/grid_layout.h"
#include "graphics/device.h"
#include "graphics/units.h"
#include "objects/control.h"
#include "objects/control_draw_impl.h"
#include "objects/control_ops.h"

namespace {

constexpr int32_t FRAME_MARGIN = 100;  // twips
constexpr int32_t BOX_GAP = 20;        // twips reserved between the box and the label
// Radio labels start 52 twips after their diamond: their items take the
// difference too, so that the hit area and focus frame cover the label.
constexpr int32_t RADIO_EXTRA = 32;

void layout_area(const ControlRecord *c, int32_t area[4]) {
  for (int i = 0; i < 4; i++) area[i] = c->content_rect[i];
  if (c->frame_style.fill_background.flag != 0) {
    area[0] += ctl_py(FRAME_MARGIN), area[2] -= ctl_py(FRAME_MARGIN);
    area[1] += ctl_px(FRAME_MARGIN), area[3] -= ctl_px(FRAME_MARGIN);
    return;
  }
  if (c->title != nullptr && c->title[0] != 0 && (c->flags & CONTROL_TITLE_SHOWN) != 0)
    area[0] += ctl_py(FRAME_MARGIN);
  area[2] -= zoom_scale(2);
  area[3] -= zoom_scale(2);
}

}  // namespace

void ctl_layout_button_items(ControlRecord *control) {
  if (control->type != CONTROL_RADIO_GROUP && control->type != CONTROL_CHECK_GROUP) return;
  int count = *control_item_count(control);
  if (count <= 0 || control->items == nullptr) return;
  int32_t area[4];
  layout_area(control, area);
  ctl_select_font(control->text_font);
  int32_t widest = 0;
  for (int i = 0; i < count; i++) widest = std::max(widest, ctl_text_width(control->items[i].text));
  int32_t line = ctl_metric(dev_ops != nullptr ? dev_ops->font_height : nullptr);
  int32_t box = ctl_aspect(line);
  int32_t cell_width = widest + box + ctl_px(BOX_GAP);
  int32_t columns = 1, rows = count, gaps[2] = {0, 0};
  tile_layout(area[3] - area[1], area[2] - area[0], cell_width, line, count, &columns, &rows, gaps,
              0);
  if (rows < 1) rows = 1;
  int32_t extra = control->type == CONTROL_RADIO_GROUP ? ctl_px(RADIO_EXTRA) : 0;
  for (int i = 0; i < count; i++) {
    int32_t *r = control->items[i].rect;
    r[0] = area[0] + (i % rows) * (line + gaps[0]);
    r[1] = area[1] + (i / rows) * (cell_width + gaps[1]);
    r[2] = r[0] + line;
    r[3] = r[1] + box + ctl_px(BOX_GAP) + ctl_text_width(control->items[i].text) + extra;
  }
}
