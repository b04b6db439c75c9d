// The popup button: the selected item's text in a bordered value box with
// a raised bar at its right end; a press on the box pops the items up as
// a menu and the release takes the chosen one.
#include <algorithm>

#include "foundation/memory.h"
#include "graphics/device.h"
#include "graphics/styled_frame.h"
#include "objects/control.h"
#include "objects/control_clip_impl.h"
#include "objects/control_draw_impl.h"
#include "objects/control_handlers.h"
#include "objects/control_ops.h"
#include "sheet/user_hooks.h"

namespace {

// CHOSEN carries the menu's answer from popup_press to popup_release, which resets it to -1 once
// taken.
enum : int { COUNT = 0, PLACEMENT = 1, SELECTED = 2, CHOSEN = 3 };  // tail words

// Selects the control's text font as a side effect, and the height is measured in that font.
int32_t line_height(const ControlRecord *b) {
  ctl_select_font(b->text_font);
  return ctl_metric(dev_ops != nullptr ? dev_ops->font_height : nullptr);
}

bool full_title(const ControlRecord *b) { return ctl_title_shown(b) && b->tail[PLACEMENT] == 0; }

int redraw_op(ControlRecord *b, const int32_t *) {
  popup_draw(b);
  return 0;
}

void draw_indicator(ControlRecord *b, const int32_t box[4], int32_t baseline) {
  // The bar's area is kept within the box when the box is narrower than the 240-unit strip.
  int32_t left = std::max(box[1], box[3] - ctl_px(240));
  const int32_t area[4] = {box[0], left, box[2], box[3]};
  ctl_fill_rect(area, b->frame_style.fill, b->frame_style.fill_background);
  // Starts the bar half an ascent above the baseline, level with the middle of the text: baseline
  // 100 and ascent 12 give 94.
  int32_t top = baseline - ctl_metric(dev_ops->font_ascent) / 2;
  const Rect bar{top, left + ctl_px(40), top + ctl_py(80), box[3] - ctl_px(40)};
  const ColorSpec fill[2] = {b->frame_style.fill, b->frame_style.fill_background};
  const ColorSpec line[2] = {b->frame_style.line, b->frame_style.line_background};
  gfx_draw_bevel_rect(&bar, fill, line, 0, 0);
}

}  // namespace

void ctl9_layout(ControlRecord *b) {
  int32_t line = line_height(b);
  Rect in = ctl_insets(b);
  int32_t *c = b->content_rect;
  // Changes the control itself: the bottom edge is pushed down until one line and its insets fit,
  // and a taller control keeps its height.
  c[2] = std::max(c[2], c[0] + line + in.top + in.bottom + ctl_py(70));
  int32_t *box = b->part_rects[PART_VALUE];
  box[0] = c[0] + in.top, box[1] = c[1] + in.left, box[2] = c[2] - in.bottom,
  box[3] = c[3] - in.right;
  int32_t half_title = ctl_title_height(b) / 2;
  if (full_title(b)) box[0] += half_title;
  box[1] += ctl_side_label_width(b);
  // Caps the box at about one line, so spare height in a tall control stays below it.
  if (box[2] > box[0] + line + ctl_px(40)) box[2] = box[0] + line + ctl_px(40);
  // Keeps the box from turning inside out; the title shift below must follow, since it moves the
  // bottom edge on from the clamped value.
  if (box[2] < box[0]) box[2] = box[0];
  if (full_title(b)) box[2] += ctl_px(40) + half_title;
  // With placement 1 the box shrinks to a roughly square button at the right end, and popup_draw
  // leaves the item's text out.
  if (b->tail[PLACEMENT] == 1) box[1] = std::max(box[1], box[3] - (line + ctl_px(40)));
  if (box[3] < box[1]) box[3] = box[1];
}

void popup_draw(ControlRecord *b) {
  if (b->tail[COUNT] < 0 || dev_ops == nullptr || dev_ops->rect == nullptr) return;
  // With nothing selected the first item's text is shown, though the stored selection stays
  // negative.
  int selected = std::max<int>(b->tail[SELECTED], 0);
  ctl9_layout(b);
  ctl_clip_push(b->content_rect);
  int32_t line = line_height(b);
  int32_t box[4];
  // Works on a copy, so that the height adjustment below does not alter the rectangle popup_press
  // tests against.
  for (int i = 0; i < 4; i++) box[i] = b->part_rects[PART_VALUE][i];
  if (box[2] - box[0] <= line + ctl_py(70)) box[2] = box[0] + line + ctl_py(60);
  Rect in = ctl_insets(b);
  if (dev_ops->styled_frame != nullptr)
    dev_ops->styled_frame(&b->frame_style, box[0] - in.top, box[1] - in.left, box[2] + in.bottom,
                          box[3] + in.right);
  if (full_title(b)) {
    int32_t at[4] = {box[0], box[1], box[2], box[3]};
    ctl_draw_title(b, at);
  }
  // The label lies to the left of the box, so it has to be drawn before the clip narrows to the
  // box.
  if (ctl_label_shown(b)) {
    int32_t at[4] = {box[0], box[1] - ctl_side_label_width(b), box[2], box[1]};
    ctl_draw_side_label(b, at);
  }
  ctl_clip_push(box);
  ctl_select_font(b->text_font);
  int32_t baseline = box[2] - ctl_py(70);
  if (b->tail[COUNT] > 0 && b->tail[PLACEMENT] == 0 && selected < b->tail[COUNT]) {
    const ControlTextItem &item = b->items[selected];
    draw_label_mnemonic(baseline, box[1] + ctl_px(40), item.text, item.mnemonic_position);
  }
  draw_indicator(b, box, baseline);
  ctl_draw_focus_frame(b, box[0], box[1], box[2], box[3], b->active_state != 0);
  // One pop for the box and one for the content rectangle; the early return at the top comes
  // before either push.
  ctl_clip_pop();
  ctl_clip_pop();
}

void popup_press(ControlRecord *b, int32_t v, int32_t h, int modifiers, ControlDrawHook) {
  ctl9_layout(b);
  const int32_t *box = b->part_rects[PART_VALUE];
  if ((modifiers & 0x80) != 0 || v < box[0] || v > box[2] || h < box[1] || h > box[3]) return;
  int count = b->tail[COUNT];
  // Starting from the current selection means that a menu closed without an answer, or a failed
  // allocation, makes the release do nothing.
  b->tail[CHOSEN] = b->tail[SELECTED];
  // The extra element keeps the request above zero bytes when there are no items.
  auto **texts = static_cast<LenString **>(mem_alloc_zero(sizeof(LenString *) * (count + 1)));
  if (texts == nullptr) return;
  for (int i = 0; i < count; i++) texts[i] = b->items[i].text;
  user_hooks.choose_text(v, h, texts, count, &b->tail[CHOSEN]);
  // Frees only the array of pointers; the texts still belong to the items.
  mem_free_and_null(&texts);
}

void popup_release(ControlRecord *b, int32_t, int32_t, int, ControlDrawHook notifier) {
  int chosen = b->tail[CHOSEN];
  // Ends here when nothing was chosen, the choice is unchanged or the index is beyond the items.
  // Otherwise, going from 2 to 4, item 2 loses ITEM_ON, item 4 gains it and SELECTED becomes 4.
  if (chosen < 0 || chosen == b->tail[SELECTED] || chosen >= b->tail[COUNT]) return;
  int old = b->tail[SELECTED];
  // Only the ITEM_ON bit is cleared, so the item's other flags survive.
  if (old >= 0 && old < b->tail[COUNT]) b->items[old].flags &= static_cast<uint16_t>(~ITEM_ON);
  b->items[chosen].flags |= ITEM_ON;
  // Stored before the notifier runs, because redraw_op draws the text of whatever SELECTED names.
  b->tail[SELECTED] = static_cast<int16_t>(chosen);
  if (notifier != nullptr) notifier(redraw_op, b);
  b->tail[CHOSEN] = -1;
}
