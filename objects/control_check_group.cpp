// The check-box group: bevelled boxes with their labels, each item off,
// on or mixed; a click advances the pressed item's state while the
// pointer stays on it.
#include <algorithm>

#include "graphics/color_shade.h"
#include "graphics/colormap_plan.h"
#include "graphics/device.h"
#include "graphics/styled_frame_impl.h"
#include "objects/control.h"
#include "objects/control_draw_impl.h"
#include "objects/control_handlers.h"
#include "objects/control_ops.h"

namespace {

// PRESSED_ITEM is -1 while no item is pressed. SAVED_FLAGS keeps the pressed item's flags from
// before the press and has a meaning only while PRESSED_ITEM names an item.
enum : int { COUNT = 0, PRESSED_ITEM = 2, SAVED_FLAGS = 3 };  // tail words
constexpr uint8_t HALF_TONE = 4;

bool transparent(const ControlRecord *c) { return c->frame_style.fill.flag == PATTERN_NONE; }

void fill_poly(const Point *points, int count) {
  // On a device without polygon calls the strips are skipped, and the box keeps the first bevel
  // colour on all four sides.
  if (dev_ops->begin_polygon != nullptr && dev_ops->polygon != nullptr)
    frame_fill_polygon(points, count);
}

// The two bevel colours of a sunken box: the first over the whole box, the
// second on its right and bottom strips (exchanged for a raised one).
void bevel_colours(const ControlRecord *c, ColorSpec out[2]) {
  if (!ctl_colour_port()) {
    out[0] = COLOR_WHITE;
    out[0].flag = HALF_TONE;  // white over black
    out[1] = COLOR_BLACK;
    return;
  }
  const ColorSpec &b = c->frame_style.fill_background;
  // Red goes in the top byte: red 1, green 2, blue 3 gives 0x010203.
  uint32_t rgb = (b.red << 16) | (b.green << 8) | b.blue;
  out[0] = color_shade_pixel(rgb, SHADE_DARK);
  out[1] = color_shade_pixel(rgb, SHADE_LIGHT);
}

void draw_box(const ControlRecord *c, const int32_t box[4], uint16_t flags) {
  ColorSpec bevel[2];
  bevel_colours(c, bevel);
  // On and mixed items both take the exchanged colours; only an off box looks sunken.
  bool raised = (flags & (ITEM_ON | ITEM_MIXED)) != 0;
  ColorSpec first = raised ? bevel[1] : bevel[0], second = raised ? bevel[0] : bevel[1];
  ctl_fill_rect(box, first, COLOR_BLACK);
  if (dev_ops->set_pen != nullptr) dev_ops->set_pen(second, COLOR_BLACK, 5);
  if (dev_ops->set_fill != nullptr) dev_ops->set_fill(second, COLOR_BLACK);
  int32_t t = box[0], l = box[1], b = box[2], r = box[3];
  // Points are vertical first. The two strips are two units wide and meet on the diagonal from (b,
  // r) to (b - 2, r - 2). For box {10, 20, 30, 40} the right strip is (10, 40), (30, 40), (28,
  // 38), (12, 38).
  const Point right[] = {{t, r}, {b, r}, {b - 2, r - 2}, {t + 2, r - 2}};
  const Point bottom[] = {{b, l}, {b, r}, {b - 2, r - 2}, {b - 2, l + 2}};
  fill_poly(right, 4);
  fill_poly(bottom, 4);
  const int32_t inside[4] = {t + 2, l + 2, b - 2, r - 2};
  // Mixed is tested before on, so an item with both bits shows the pattern. The rect call needs
  // the check that checkgroup_draw_item makes first.
  if ((flags & ITEM_MIXED) != 0) {
    set_fill_with_pattern(c->frame_style.line, c->frame_style.line_background);
    dev_ops->rect(inside[0], inside[1], inside[2], inside[3], 1, 0);
  } else if ((flags & ITEM_ON) == 0) {
    ctl_fill_rect(inside, c->frame_style.fill, c->frame_style.fill_background);
  } else if (ctl_colour_port()) {
    ctl_fill_rect(inside, ui_colors.select.color, COLOR_WHITE);
  } else {
    ctl_fill_rect(inside, COLOR_WHITE, COLOR_WHITE);
    // Without colour, a one-unit white ring keeps the black core apart from the bevel.
    const int32_t core[4] = {inside[0] + 1, inside[1] + 1, inside[2] - 1, inside[3] - 1};
    ctl_fill_rect(core, COLOR_BLACK, COLOR_BLACK);
  }
}

// Called through the draw hook with no item index, so it reads the item to redraw from
// PRESSED_ITEM. The layout comes first because both ways of redrawing use the item's rectangle.
int redraw_item(ControlRecord *group, const int32_t *) {
  ctl_layout_button_items(group);
  int index = group->tail[PRESSED_ITEM];
  if (index < 0 || index >= group->tail[COUNT]) return 0;
  // A group without a fill cannot paint over its old drawing, so the item's area is invalidated
  // instead.
  if (transparent(group))
    ctl_invalidate(group->items[index].rect);
  else
    checkgroup_draw_item(group, index);
  return 0;
}

// Lends PRESSED_ITEM to redraw_item during the hook call, then restores it: showing item 2 with
// nothing pressed takes it from -1 to 2 and back. This works only if the hook runs redraw_item
// before it returns.
void show_item(ControlRecord *group, int index, ControlDrawHook hook) {
  if (hook == nullptr) return;
  int16_t pressed = group->tail[PRESSED_ITEM];
  group->tail[PRESSED_ITEM] = static_cast<int16_t>(index);
  hook(redraw_item, group);
  group->tail[PRESSED_ITEM] = pressed;
}

bool on_item(const ControlRecord *group, int index, int32_t v, int32_t h) {
  const int32_t *r = group->items[index].rect;
  return v >= r[0] && v <= r[2] && h >= r[1] && h <= r[3];
}

// The pressed item shows its next state only while the pointer is on it.
void track(ControlRecord *group, int32_t v, int32_t h, ControlDrawHook hook) {
  // A press off the items leaves -1 here, so dragging afterwards changes nothing.
  int index = group->tail[PRESSED_ITEM];
  if (index < 0 || index >= group->tail[COUNT]) return;
  ctl_layout_button_items(group);
  uint16_t saved = static_cast<uint16_t>(group->tail[SAVED_FLAGS]);
  uint16_t *flags = &group->items[index].flags;
  bool inside = on_item(group, index, v, h);
  // Only crossing the item's edge leads to a redraw. The next state is computed from the saved
  // flags, not the current ones, so leaving and coming back cannot advance the item twice.
  if (!inside && *flags != saved) {
    *flags = saved;
  } else if (inside && *flags == saved) {
    *flags = checkbox_next_state(saved);
  } else {
    return;
  }
  show_item(group, index, hook);
}

}  // namespace

// A two-state item goes off, on, off; a three-state one off, mixed, on, off. An item with both
// state bits counts as on and goes off. The other flag bits are kept.
uint16_t checkbox_next_state(uint16_t flags) {
  int state = flags & (ITEM_ON | ITEM_MIXED);
  int rest = flags & ~(ITEM_ON | ITEM_MIXED);
  if (state == ITEM_MIXED) return static_cast<uint16_t>(rest | ITEM_ON);
  if (state != 0) return static_cast<uint16_t>(rest);
  return static_cast<uint16_t>(rest | ((flags & ITEM_THREE_STATE) != 0 ? ITEM_MIXED : ITEM_ON));
}

// Uses the item's rectangle as it stands, so ctl_layout_button_items must have run before.
void checkgroup_draw_item(ControlRecord *group, int index) {
  if (dev_ops == nullptr || dev_ops->rect == nullptr || group->items == nullptr || index < 0 ||
      index >= group->tail[COUNT])
    return;
  const ControlTextItem &item = group->items[index];
  ctl_select_font(group->text_font);
  int32_t baseline = item.rect[2] - ctl_metric(dev_ops->font_descent);
  int32_t height = ctl_metric(dev_ops->font_body_height);
  // An odd height is rounded up to an even one, 13 to 14.
  height += height & 1;
  const int32_t box[4] = {baseline - height, item.rect[1], baseline,
                          item.rect[1] + ctl_aspect(height)};
  draw_box(group, box, item.flags);
  ctl_select_font(group->text_font);
  int32_t start = item.rect[1] + ctl_px(20) + ctl_aspect(ctl_metric(dev_ops->font_height));
  draw_label_mnemonic(baseline, start, item.text, item.mnemonic_position);
  if (item.text == nullptr || item.text[0] == 0) return;
  const int32_t *c = group->content_rect;
  // active_state counts from one: 3 matches item 2, and 0 matches no item.
  ctl_draw_focus_frame(group, item.rect[0], start - 1, std::min(item.rect[2] + 1, c[2]),
                       std::min(item.rect[3] + 1, c[3]), group->active_state - 1 == index);
}

// Request 0 turns the item off, 1 on, and 2 mixed while also making it three-state; 3 takes the
// three-state bit away. Other values change nothing, and unchanged flags cause no redraw.
void checkgroup_set_item_state(ControlRecord *group, int index, ControlDrawHook hook, int request) {
  if (group->type != CONTROL_CHECK_GROUP || index < 0 || index >= group->tail[COUNT]) return;
  uint16_t *flags = &group->items[index].flags;
  int state = *flags;
  const int states = ITEM_ON | ITEM_MIXED;
  if (request == 1) state = (state & ~states) | ITEM_ON;
  if (request == 2) state = (state & ~states) | ITEM_MIXED | ITEM_THREE_STATE;
  if (request == 3)  // a mixed item becomes off
    state &= (state & ITEM_MIXED) != 0 ? ~(states | ITEM_THREE_STATE) : ~ITEM_THREE_STATE;
  if (request == 0) state &= ~states;
  if (state == *flags) return;
  *flags = static_cast<uint16_t>(state);
  show_item(group, index, hook);
}

void checkgroup_draw(ControlRecord *group) {
  ctl_layout_button_items(group);
  for (int i = 0; i < group->tail[COUNT]; i++) checkgroup_draw_item(group, i);
}

void checkgroup_press(ControlRecord *group, int32_t v, int32_t h, int, ControlDrawHook hook) {
  ctl_layout_button_items(group);
  int index = group->items != nullptr
                  ? item_at_point(v, h, 0, group->tail[COUNT] - 1, group->items, -1)
                  : -1;
  // Stored even when no item was hit, so that later motion and release find -1 and do nothing.
  group->tail[PRESSED_ITEM] = static_cast<int16_t>(index);
  if (index < 0) return;
  uint16_t *flags = &group->items[index].flags;
  // Must be saved before the state advances: track puts these flags back when the pointer leaves
  // the item.
  group->tail[SAVED_FLAGS] = static_cast<int16_t>(*flags);
  *flags = checkbox_next_state(*flags);
  show_item(group, index, hook);
}

void checkgroup_motion(ControlRecord *group, int32_t v, int32_t h, int modifiers,
                       ControlDrawHook hook) {
  if ((modifiers & 0x20) == 0) track(group, v, h, hook);
}

void checkgroup_release(ControlRecord *group, int32_t v, int32_t h, int, ControlDrawHook hook) {
  // The last tracking step settles the result: released on the item the new state stays, released
  // elsewhere the saved one returns. PRESSED_ITEM is cleared only afterwards because track needs
  // it.
  track(group, v, h, hook);
  group->tail[PRESSED_ITEM] = -1;
}
